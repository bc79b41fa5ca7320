/*
 * Puts together the menu rows of one library item, top to bottom. Media has no Open or Duplicate
 * row, and the row for adding appears only when a playlist name is given.
 */
#include "models/library/library_item_menu.h"

#include <QTextBoundaryFinder>

#include "platform/wording.h"

namespace qlm::LibraryItemMenu {

std::vector<LibraryItemMenuRow> rows(const TrashTarget& target, const std::optional<QString>& playlist) {
  using enum LibraryItemAction;
  std::vector<LibraryItemMenuRow> menu;
  if (!target.isMedia()) menu.push_back({open, "Open"});
  if (playlist) menu.push_back({addToPlaylist, addTo(*playlist)});
  if (target.isMedia()) {
    // Without a playlist this is the first row, and a rule above it would divide nothing.
    menu.push_back({rename, "Rename", playlist.has_value()});
    menu.push_back({showInFinder, worded("Show in Finder")});
  } else {
    menu.push_back({duplicate, "Duplicate", true});
    menu.push_back({rename, "Rename"});
  }
  menu.push_back({moveToTrash, "Move to Trash", true});
  return menu;
}

QString addTo(const QString& playlist) {
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, playlist);
  // Holds the offset after each whole character. A name of 33 is cut at ends[30], which leaves 31
  // characters and the ellipsis, 32 in all.
  std::vector<qsizetype> ends;
  while (characters.toNextBoundary() > 0) ends.push_back(characters.position());
  if (std::ssize(ends) <= playlistNameLimit) return "Add to " + playlist;
  // The ellipsis takes the place of the last character that would fit.
  return "Add to " + playlist.left(ends[playlistNameLimit - 2]).trimmed() + "…";
}

}  // namespace qlm::LibraryItemMenu
