/*
 * Mirrors the engine's named transitions and sends changes to it as requests. A successful write
 * or delete leaves the mirror as it is: the engine's event, heard through the subscription made in
 * start, runs reload, which replaces the stored messages and then publishes rows built from them.
 * Rename and remove look the id up in the stored messages before asking, so they go by what the
 * last successful reload brought.
 */
#include "models/transitions/saved_transitions_model.h"

#include <algorithm>

#include "models/client/lost_events.h"
#include "platform/strings.h"

namespace qlm {

QString SavedTransitionsModel::defaultName(const TransitionPick& pick) {
  return pick.phrase().replace(" · ", ", ");
}

void SavedTransitionsModel::start() {
  // Subscribing before the first load means that a change made in between is still heard. A second
  // start keeps the live subscription and just reloads.
  if (!subscription_.isConnected()) {
    subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) {
      if (event.library_changed().kind() == pb::LibraryChanged::KIND_TRANSITION || saysEventsWereLost(event))
        reload();
    });
  }
  reload();
}

bool SavedTransitionsModel::reload() {
  auto answer = core_.ask(pb::ListTransitionsRequest(), onRefusal);
  // A refused request leaves both the stored messages and the published rows as they were.
  if (!answer) return false;
  stored_ = std::move(*answer);
  std::vector<SavedTransitionRow> rows;
  for (const pb::SavedTransition& each : stored_.transitions()) {
    rows.push_back({each.id(), qs(each.name()), TransitionPick::from(each.transition())});
  }
  saved = std::move(rows);
  return true;
}

std::uint64_t SavedTransitionsModel::save(const TransitionPick& pick, const QString& name) {
  pb::SavedTransition fresh;
  *fresh.mutable_transition() = pick.transition();
  const QString typed = name.trimmed();
  const auto answer = write(std::move(fresh), typed.isEmpty() ? defaultName(pick) : typed);
  return answer ? answer->transition() : 0;
}

bool SavedTransitionsModel::rename(std::uint64_t id, const QString& name) {
  const pb::SavedTransition* stored = findStored(id);
  const QString typed = name.trimmed();
  if (!stored || typed.isEmpty() || typed == qs(stored->name())) return false;
  // The whole stored message goes back with a new name, so its id and its other fields return as
  // they came.
  return write(*stored, typed).has_value();
}

bool SavedTransitionsModel::remove(std::uint64_t id) {
  if (!findStored(id)) return false;
  pb::DeleteTransitionRequest request;
  request.set_transition(id);
  return core_.ask(request, onRefusal).has_value();
}

const pb::SavedTransition* SavedTransitionsModel::findStored(std::uint64_t id) const {
  const auto found = std::ranges::find(stored_.transitions(), id, &pb::SavedTransition::id);
  return found == stored_.transitions().end() ? nullptr : &*found;
}

Result<pb::UpsertTransitionResponse> SavedTransitionsModel::write(pb::SavedTransition transition,
                                                                  const QString& name) {
  transition.set_name(utf8(name));
  pb::UpsertTransitionRequest request;
  *request.mutable_transition() = std::move(transition);
  return core_.ask(std::move(request), onRefusal);
}

}  // namespace qlm
