/*
 * Keeps the list of shows in step with the engine and sends it the requests that create a show,
 * read its slides or put one on air. start() subscribes and lists; after that, events about shows,
 * lost events and a new sort order lead back to reload(), which publishes the list and then emits
 * showsChanged. Refusals go to onRefusal.
 */
#include "models/show/show_picker_model.h"

#include "models/client/core_client.h"
#include "models/client/lost_events.h"
#include "models/library/library_card_text.h"
#include "platform/strings.h"

namespace qlm {

bool ShowSummary::isUntitled() const { return LibraryCardText::isBlank(title); }

QString ShowSummary::displayTitle() const { return isUntitled() ? "Untitled" : title; }

// simplified() trims the title and turns each run of white space, line breaks included, into one
// space.
QString ShowSummary::cardTitle() const { return isUntitled() ? LibraryCardText::untitledShow : title.simplified(); }

// May be called again: a live subscription is kept, and only the listing is repeated.
void ShowPickerModel::start() {
  if (!subscription_.isConnected()) {
    subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) {
      if (event.library_changed().kind() == pb::LibraryChanged::KIND_SHOW || saysEventsWereLost(event))
        reload();
    });
  }
  reload();
}

// On a refusal the old list stays and showsChanged is not emitted.
bool ShowPickerModel::reload() {
  pb::ListShowsRequest request;
  request.set_sort(sort());
  const auto answer = core_.ask(request, onRefusal);
  if (!answer) return false;
  std::vector<ShowSummary> listed;
  for (const auto& show : answer->shows()) {
    listed.push_back({.show = show.show(),
                      .title = qs(show.title()),
                      .slideCount = show.has_slide_count() ? std::optional(show.slide_count()) : std::nullopt,
                      .updatedAt = show.updated_at()});
  }
  // Set before the signal, because listeners such as the shows deck read the list while handling
  // it.
  shows = std::move(listed);
  showsChanged.emit();
  return true;
}

void ShowPickerModel::setSort(ShowSort order) {
  if (sort.set(order)) reload();
}

std::optional<std::uint64_t> ShowPickerModel::createBlankShow() {
  pb::UpsertShowRequest create;
  create.mutable_show()->mutable_canvas()->set_w(16);
  create.mutable_show()->mutable_canvas()->set_h(9);
  const auto created = core_.ask(create, onRefusal);
  if (!created || created->show() == 0) return std::nullopt;

  // The show has to exist first, since the edit names it by the id just given.
  pb::ApplyEditRequest addSlide;
  addSlide.mutable_document()->set_show(created->show());
  // Calling mutable_slide() is enough to make the slide present in the request, with all its
  // fields unset.
  addSlide.add_ops()->mutable_insert_slide()->mutable_slide();
  addSlide.set_label("New show");
  core_.ask(addSlide, onRefusal);
  reload();
  return created->show();
}

// Show 0 stands for none and gives no rows without asking; the shows deck relies on this when
// nothing is open.
std::vector<ShowSlideRow> ShowPickerModel::slides(std::uint64_t show) const {
  if (show == 0) return {};
  pb::GetShowRequest request;
  request.set_show(show);
  const auto answer = core_.ask(request, onRefusal);
  if (!answer) return {};
  std::vector<ShowSlideRow> rows;
  for (const pb::Slide& slide : answer->show().slides())
    rows.push_back({static_cast<int>(rows.size()), qs(slide.label().text()), text(slide)});
  return rows;
}

bool ShowPickerModel::fire(std::uint64_t show, int slide) {
  if (show == 0 || slide < 0) return false;
  pb::ShowSlideRequest request;
  request.mutable_document()->set_show(show);
  request.set_slide_index(slide);
  request.set_layer(pb::LAYER_KIND_SLIDE);
  return core_.ask(request, onRefusal).has_value();
}

// Matches the displayed title, so a blank one is found by "Untitled". A blank query keeps
// everything.
std::vector<ShowSummary> ShowPickerModel::filter(std::vector<ShowSummary> shows, const QString& query) {
  if (LibraryCardText::isBlank(query)) return shows;
  std::erase_if(shows, [&](const ShowSummary& show) { return !LibraryCardText::match(query, show.displayTitle()); });
  return shows;
}

QString ShowPickerModel::text(const pb::Slide& slide) {
  QStringList texts;
  // An element without text reads as an empty string, which joinNonEmpty then leaves out.
  for (const pb::Element& element : slide.elements()) texts << qs(element.text().content().static_text()).trimmed();
  return joinNonEmpty(texts, "\n");
}

}  // namespace qlm
