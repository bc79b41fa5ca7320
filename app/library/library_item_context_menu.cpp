/*
 * Turns the rows that the menu model lists for an item into popup entries, leaving out those that
 * do not apply to shows. Choosing an entry passes its action, the target and the name to
 * `perform`, and nothing is acted on here.
 */
#include "app/library/library_item_context_menu.h"

#include "models/assistant/delete_controls.h"
#include "platform/key_chord.h"

namespace qlm {
namespace {

QString identifierOf(LibraryItemAction action) {
  switch (action) {
    case LibraryItemAction::open: return "library-menu-open";
    case LibraryItemAction::addToPlaylist: return QlmUiElement::libraryMenuAddToPlaylist;
    case LibraryItemAction::duplicate: return "library-menu-duplicate";
    case LibraryItemAction::rename: return "library-menu-rename";
    case LibraryItemAction::showInFinder: return "library-menu-show-in-finder";
    case LibraryItemAction::moveToTrash: return QlmUiElement::libraryMenuMoveToTrash;
  }
  // Reaching this is undefined behaviour, so a new action needs its own case above.
  std::unreachable();
}

// Both lead to an editor, and shows have none.
bool isOffered(LibraryItemAction action, const TrashTarget& target) {
  return !target.document.has_show() ||
         (action != LibraryItemAction::open && action != LibraryItemAction::rename);
}

}  // namespace

ui::MenuItems LibraryItemContextMenu::items(const TrashTarget& target, const QString& name) const {
  // Without an owner to act on a choice there is no menu at all, so no entry can call an empty
  // function.
  if (!perform) return {};
  ui::MenuItems menu;
  for (const LibraryItemMenuRow& row : LibraryItemMenu::rows(target, playlistName())) {
    if (!isOffered(row.action, target)) continue;
    menu.push_back({.title = row.title,
                    .run = [=, this] { perform(row.action, target, name); },
                    .id = identifierOf(row.action),
                    .ruleAbove = row.ruleAbove && !menu.empty(),
                    .isDestructive = row.isDestructive(),
                    .shortcut = row.isDestructive() ? chordCaption({QlmKey::backspace, QlmKeyModifiers::meta}) : ""});
  }
  return menu;
}

}  // namespace qlm
