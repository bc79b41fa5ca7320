#include "models/editor/page/editor_page_document.h"

#include "models/editor/document_ref.h"
#include "models/editor/page/document_requests.h"

namespace qlm {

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

void EditorPageDocument::observeSaveState(pb::SaveState state, const QString& error) {
  SaveFailureBanner banner = saveBanner();
  banner.observe(state, error);
  saveBanner = std::move(banner);
}

}  // namespace qlm
