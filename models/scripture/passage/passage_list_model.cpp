/*
 * Holds a copy of the engine's passage list and replaces it whole after a passage event, lost
 * events or a creation.
 */
#include "models/scripture/passage/passage_list_model.h"

#include "models/client/lost_events.h"
#include "models/scripture/passage/bad_reference.h"
#include "platform/strings.h"

namespace qlm {

void PassageListModel::start() {
  stop();
  // Subscribing comes before the first read, so a change between the two still brings another
  // read.
  events_ = core_.subscribeToEvents(this, [this](const pb::Event& event) {
    if (event.library_changed().kind() == pb::LibraryChanged::KIND_PASSAGE || saysEventsWereLost(event))
      reload();
  });
  reload();
}

bool PassageListModel::reload() {
  pb::ListPassagesRequest request;
  request.set_sort(pb::ListPassagesRequest::PASSAGE_SORT_RECENTLY_EDITED);
  const auto answer = core_.ask(std::move(request), onRefusal);
  // A refused read leaves the former list standing.
  if (answer) passages = {answer->passages().begin(), answer->passages().end()};
  return answer.has_value();
}

std::optional<std::uint64_t> PassageListModel::create(const QString& text) {
  pb::CreatePassageRequest request;
  request.set_text(utf8(text.trimmed()));
  // Blank text ends here, before anything is asked.
  if (request.text().empty()) return std::nullopt;
  const auto answer = core_.ask(std::move(request), exceptBadReferences(onRefusal));
  if (!answer) return std::nullopt;
  if (answer->created()) reload();
  return answer->passage();
}

}  // namespace qlm
