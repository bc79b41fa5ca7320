/*
 * Wires the parts of the live console together and routes the engine's events to them. `start`
 * subscribes and fills the lists once; from then on `apply` keeps them current, and reads them
 * again when events were lost. A live state event passes through the playlist, the state and the
 * selection in that order, since the playlist needs the old live id and the selection the new cue.
 */
#include "models/live/live_model.h"

#include "models/client/lost_events.h"

namespace qlm {

// Members are built in the order of their declaration in the class, not of this list. The parts
// take references to one another, so a new part must be declared after those it uses.
LiveModel::LiveModel(CoreClient& core, Scheduler& scheduler)
    : core_(core),
      toast(scheduler),
      state(scheduler),
      playlist(requests_, state),
      outline(state, playlist, scheduler),
      selection(playlist, toast),
      catalogue(requests_, state, playlist, scheduler),
      transport(requests_, state, playlist, selection, catalogue, toast),
      origin(playlist, selection, catalogue),
      editor(requests_, playlist, outline, selection, origin),
      imports(requests_, state, playlist, selection, editor) {
  // Following the cue must not scroll the new rows away at once.
  selection.lastAdded.onChange(this, [this] { outline.operatorScrolled(); });
}

void LiveModel::start() {
  if (isStarted()) return;
  // Subscribed before the lists are read, so that no change can fall between the two.
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { apply(event); });
  catalogue.reloadPlaylists();
  reloadRecentScripture();
  reloadStageMessage();
  catalogue.reloadRecentPlaylists();
}

void LiveModel::reloadRecentScripture() {
  if (const auto answer = requests_.ask<pb::ListRecentScriptureRequest>()) {
    state.applyRecentScripture(answer->readings());
  }
}

void LiveModel::reloadStageMessage() {
  if (const auto answer = requests_.ask<pb::GetLiveStateRequest>()) state.applyStageMessage(*answer);
}

void LiveModel::apply(const pb::Event& event) {
  // After a loss the engine sends the live state again by itself; what the other events said is read.
  if (saysEventsWereLost(event)) {
    catalogue.reloadPlaylists();
    reloadRecentScripture();
    reloadStageMessage();
    catalogue.reloadRecentPlaylists();
    // A failed read leaves the open rows as they are, and `ask` has already passed on the refusal
    // handler, so the result is dropped.
    if (playlist.isOpen()) std::ignore = playlist.loadResolvedPlaylist(playlist.playlistId());
  }
  switch (event.body_case()) {
    case pb::Event::kLiveStateChanged: applyLiveState(event.live_state_changed()); break;
    case pb::Event::kLibraryChanged: applyLibraryChange(event.library_changed()); break;
    case pb::Event::kPlaylistResolved: playlist.applyResolution(event.playlist_resolved().resolved()); break;
    case pb::Event::kRecentScriptureChanged:
      state.applyRecentScripture(event.recent_scripture_changed().readings());
      break;
    default: break;
  }
  stateApplied.emit();
}

void LiveModel::applyLiveState(const pb::LiveStateChanged& event) {
  const std::optional<LivePosition> cueBefore = state.current();
  // Must come before `state.apply`: it compares the new id with the one the state still holds, and
  // would return at once if the two were already equal.
  playlist.followLivePlaylist(event.live_playlist());
  state.apply(event);
  if (cueBefore) {
    moveSelectionWithCue(cueBefore->itemIndex);
  } else {
    selectCueTaken();
  }
}

void LiveModel::selectCueTaken() {
  // Only an empty selection is filled; rows that are already selected stay.
  if (!playlist.isLive() || !state.current() || !selection.selectedRows().empty()) return;
  const int row = state.current()->itemIndex;
  if (!playlist.item(row)) return;
  selection.select({row});
  selectionFollowedLive.emit(row);
}

void LiveModel::moveSelectionWithCue(int fromRow) {
  // With {3} selected, a cue going from row 3 to 4 selects {4}. A selection of {3, 5} or {6}
  // stays, and so does {3} when only the slide changes.
  if (!playlist.isLive() || !state.current() || selection.selectedRows() != RowSet{fromRow}) return;
  const int toRow = state.current()->itemIndex;
  if (toRow == fromRow || !playlist.item(toRow)) return;
  selection.select({toRow});
  selectionFollowedLive.emit(toRow);
}

void LiveModel::applyLibraryChange(const pb::LibraryChanged& event) {
  const Ids ids(event.ids().begin(), event.ids().end());
  switch (event.kind()) {
    case pb::LibraryChanged::KIND_SONG:
    case pb::LibraryChanged::KIND_SHOW: documentsChanged.emit(event.kind(), ids); break;
    case pb::LibraryChanged::KIND_PLAYLIST: catalogue.reloadPlaylists(); break;
    case pb::LibraryChanged::KIND_THEME: themesChanged.emit(ids); break;
    case pb::LibraryChanged::KIND_MEDIA:
      mediaChanged.emit();
      playlist.followMediaChange(ids);
      break;
    default: break;
  }
}

}  // namespace qlm
