/*
 * Works out what the document on a page can offer and carries out what the operator picks, from
 * the menu or from a key. Both sides depend on the hooks that the owner has set: `menu` trims its
 * items by them, and `perform` tests them again, since a key reaches it without passing through
 * the menu. Trashing goes to the owner's hook if there is one, or else is done here.
 */
#include "app/editor/page/editor_page_model.h"

namespace qlm {

std::vector<EditorPageMenuItem> EditorPageModel::menu() const {
  const EditorPageDocument* shown = document();
  if (!shown) return {};
  auto items = shown->pageMenu({.opensWindow = openSongWindow && shown->pageKind() == EditorPageKind::song,
                                .managesDocument = managesDocument(),
                                .exports = static_cast<bool>(exportDocument)});
  // The options above say nothing of playlists, so this item has to be taken out afterwards.
  if (!removeFromPlaylist) {
    std::erase_if(items, [](const auto& item) { return item.action == EditorPageMenuAction::removeFromPlaylist; });
  }
  return items;
}

void EditorPageModel::perform(EditorPageMenuAction action) {
  // A hook may put another document on the page, so hold on to this one.
  const Subject held = subject();
  if (!held) return;
  EditorPageDocument& shown = held->document();

  switch (action) {
    case EditorPageMenuAction::undo: shown.undo(); break;
    case EditorPageMenuAction::redo: shown.redo(); break;
    case EditorPageMenuAction::openInWindow:
      if (openSongWindow && shown.pageKind() == EditorPageKind::song) openSongWindow(shown.pageId());
      break;
    case EditorPageMenuAction::duplicate:
      // A copy is made only if `managesDocument()` holds, which also guarantees that
      // `openDocument` can be called.
      if (const auto copy = managesDocument() ? shown.duplicate() : std::nullopt) openDocument(*copy);
      break;
    case EditorPageMenuAction::removeFromPlaylist:
      if (removeFromPlaylist) removeFromPlaylist(shown.pageMember());
      break;
    case EditorPageMenuAction::moveToTrash:
      if (managesDocument()) trash(shown);
      break;
    case EditorPageMenuAction::exportDocument:
      if (exportDocument) exportDocument(shown.pageDocument(), shown.pageTitle());
      break;
  }
}

void EditorPageModel::trash(EditorPageDocument& shown) {
  const QString title = shown.pageTitle();
  if (trashDocument) {
    trashDocument(shown.pageDocument(), title);
  } else if (shown.moveToTrash()) {
    // `perform` still holds the subject, so `shown` can be read after the page has let it go.
    closeDocument();
    if (onTrashed) onTrashed(shown.pageDocument(), title);
  }
}

}  // namespace qlm
