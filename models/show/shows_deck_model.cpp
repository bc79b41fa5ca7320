/*
 * Builds the deck's rows from the picker's shows, the search, the untitled fold and the one open
 * show. Changes to any of these end in reload(), which sets the rows anew and then drops a
 * selection or an open show that is no longer among them. The selection is held as a row key, so
 * it survives the rebuilding.
 */
#include "models/show/shows_deck_model.h"

#include <algorithm>

#include "models/library/library_card_text.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using Kind = ShowsDeckRow::Kind;

}  // namespace

QString ShowsDeckRow::key() const {
  switch (kind) {
    case Kind::show: return qformat("show-{}", show.show);
    case Kind::slide: return qformat("show-{}-slide-{}", show.show, slide.index);
    case Kind::fold: return "fold";
  }
  std::unreachable();
}

ShowsDeckModel::ShowsDeckModel(ShowPickerModel& picker) : picker(picker) {
  // Expanding the same show again reads its slides afresh, and closes it if it has left the list.
  picker.showsChanged.connect(this, [this] { expand(expanded_); });
  query.onChange(this, [this] { reload(); });
  listsSlides.onChange(this, [this] { expand(std::nullopt); });
  reload();
}

QString ShowsDeckModel::emptyNotice() const {
  if (!rows->empty()) return {};
  return picker.shows->empty() ? "No shows in the library" : LibraryCardText::noShowMatches(query->trimmed());
}

std::optional<ShowsDeckRow> ShowsDeckModel::selectedRow() const {
  const auto found = std::ranges::find(rows(), selectedKey_(), &ShowsDeckRow::key);
  return found == rows->end() ? std::nullopt : std::optional(*found);
}

void ShowsDeckModel::pick(const ShowsDeckRow& row) {
  // The fold cannot be selected, and picking the selected row again tells nobody.
  if (row.kind == Kind::fold || !selectedKey_.set(row.key())) return;
  if (row.kind == Kind::slide) {
    if (onPickSlide) onPickSlide(row.show, row.slide);
  } else if (onPickShow) {
    onPickShow(row.show.show);
  } else if (listsSlides()) {
    // A copy, because expand() replaces the rows and the caller's row may be one of them.
    const ShowSummary show = row.show;
    if (expanded_ != show.show) expand(show.show);
    if (!slides_.empty() && onPickSlide) onPickSlide(show, slides_.front());
  }
}

void ShowsDeckModel::deselectAll() {
  if (selectedKey_.set({}) && onPickShow) onPickShow(std::nullopt);
}

void ShowsDeckModel::toggleUntitled() {
  isUntitledOpen_ = !isUntitledOpen_;
  reload();
}

void ShowsDeckModel::expand(std::optional<std::uint64_t> show) {
  const auto& shows = picker.shows();
  const bool exists = show && std::ranges::find(shows, *show, &ShowSummary::show) != shows.end();
  expanded_ = exists ? show : std::nullopt;
  slides_ = picker.slides(expanded_.value_or(0));
  reload();
}

std::vector<ShowsDeckRow> ShowsDeckModel::cards() const {
  std::vector<ShowsDeckRow> cards;
  for (ShowSummary& show : ShowPickerModel::filter(picker.shows(), query()))
    cards.push_back({.kind = Kind::show, .show = std::move(show)});
  // A search shows its untitled matches directly, without a fold.
  if (!LibraryCardText::isBlank(query())) return cards;

  const auto untitled =
      std::ranges::stable_partition(cards, [](const ShowsDeckRow& card) { return !card.show.isUntitled(); });
  if (untitled.empty()) return cards;
  // The fold goes in front of the first untitled card. Its count is taken before the insertion,
  // which invalidates the untitled range.
  const auto fold = cards.insert(
      untitled.begin(),
      {.kind = Kind::fold, .untitledCount = static_cast<int>(untitled.size()), .isOpen = isUntitledOpen_});
  if (!isUntitledOpen_) cards.erase(fold + 1, cards.end());
  return cards;
}

void ShowsDeckModel::reload() {
  std::vector<ShowsDeckRow> shown;
  bool isExpandedShown = false;
  for (const ShowsDeckRow& card : cards()) {
    shown.push_back(card);
    if (card.show.show != expanded_) continue;
    isExpandedShown = true;
    for (const ShowSlideRow& slide : slides_) shown.push_back({Kind::slide, card.show, slide});
  }
  // The open show is hidden by the search or the closed fold, so it closes and does not reopen by
  // itself later.
  if (!isExpandedShown) {
    expanded_.reset();
    slides_.clear();
  }
  rows = std::move(shown);
  // Must follow the new rows, as selectedRow() searches them.
  if (!selectedRow()) selectedKey_ = {};
}

}  // namespace qlm
