/*
 * Keeps one document's undo history and save state in step with the engine, and derives the page's
 * menu and playlist membership from them. `refreshHistory` reads both in one answer, and
 * `followHistory` then applies the events that concern this document. Both paths pass the history
 * through `withNewShowFloor` and the save state through `observeSaveState`, so a page looks the
 * same whichever way the news came. Duplicating and trashing are handed on with this document's
 * reference and `onRefusal`.
 */
#include "models/editor/page/editor_page_document.h"

#include "models/client/lost_events.h"
#include "models/editor/document_ref.h"
#include "models/editor/page/document_requests.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// The step that gave a new show its first slide is never offered as Undo.
SongUndoState withNewShowFloor(SongUndoState state) {
  // With depth 1 and this label the depth becomes 0, so `canUndo` is false and the menu shows a
  // bare, disabled "Undo". Redo is left as it is.
  if (state.nextUndoLabel == EditorPageDocument::newShowLabel) state.undoDepth = 0;
  return state;
}

}  // namespace

PlaylistMember EditorPageDocument::pageMember() const {
  if (kind_ == EditorPageKind::song) return {PlaylistMember::Kind::song, id_};
  return {kind_ == EditorPageKind::show ? PlaylistMember::Kind::show : PlaylistMember::Kind::passage, id_};
}

pb::DocumentRef EditorPageDocument::pageDocument() const {
  if (kind_ == EditorPageKind::song) return songRef(id_);
  return kind_ == EditorPageKind::show ? showRef(id_) : passageRef(id_);
}

bool EditorPageDocument::isInTargetPlaylist() const {
  return playlistMembership->hidesAddToPlaylist(pageMember(), playlistTarget());
}

std::optional<QString> EditorPageDocument::pageRemovesFrom() const {
  return EditorPageMenu::removesFrom(pageMember(), playlistTarget(), playlistMembership());
}

std::vector<EditorPageMenuItem> EditorPageDocument::pageMenu(EditorPageMenu::Abilities host) const {
  return EditorPageMenu::items(undoState(), host, pageRemovesFrom());
}

std::optional<pb::DocumentRef> EditorPageDocument::duplicate() {
  return EditorPageDocumentRequests::duplicate(core_, pageDocument(), onRefusal);
}

bool EditorPageDocument::moveToTrash() {
  return EditorPageDocumentRequests::moveToTrash(core_, pageDocument(), onRefusal);
}

// The engine answers before it has tried, so a failed save still stands failed and the banner returns.
void EditorPageDocument::retrySave() {
  // Hiding comes first, so that a failure observed below counts as a new appearance and not as a
  // shake.
  saveBanner.update([](SaveFailureBanner& banner) { banner.retry(); });
  const auto answer = askAboutDocument<pb::RetrySaveRequest>();
  // Without an answer the last known state is observed again; if that is failed, the banner
  // returns with its earlier reason.
  observeSaveState(answer ? answer->save_state() : saveState());
}

bool EditorPageDocument::refreshHistory() {
  const auto answer = askAboutDocument<pb::GetUndoStateRequest>();
  // Without an answer the history and save state shown so far are kept.
  if (!answer) return false;
  undoState = withNewShowFloor(SongUndoState::from(*answer));
  observeSaveState(answer->save_state());
  return true;
}

void EditorPageDocument::followHistory(const pb::Event& event) {
  // The lost events may have concerned this document, so everything is read afresh.
  if (saysEventsWereLost(event)) {
    refreshHistory();
    return;
  }
  // Ids are compared within the page's own kind, since a song and a passage may share a number. A
  // body that the event does not carry reads as id 0.
  const auto isOurs = [this](const auto& body) {
    if (kind_ == EditorPageKind::song) return body.song() == id_;
    return (kind_ == EditorPageKind::show ? body.show() : body.passage()) == id_;
  };
  if (const auto& history = event.undo_state_changed(); isOurs(history)) {
    undoState = withNewShowFloor(SongUndoState{history.undo_depth(), history.redo_depth(),
                                               qs(history.next_undo_label()), qs(history.next_redo_label())});
  } else if (const auto& save = event.save_state_changed(); isOurs(save)) {
    observeSaveState(save.state(), qs(save.error()));
  }
}

void EditorPageDocument::observeSaveState(pb::SaveState state, const QString& error) {
  saveState = state;
  SaveFailureBanner banner = saveBanner();
  banner.observe(state, error);
  saveBanner = std::move(banner);
}

}  // namespace qlm
