/*
 * Builds the words for trash items and for the questions about them, and the key by which targets
 * are compared.
 */
#include "models/library/trash/trash_values.h"

#include "models/editor/document_ref.h"
#include "platform/strings.h"

namespace qlm {

QString TrashTarget::kindTitle() const {
  if (isMedia()) return "Media";
  if (document.has_song()) return "Song";
  if (document.has_show()) return "Show";
  return document.has_passage() ? "Passage" : "Item";
}

// A media target has no document, so its kind number is 0: media 5 gives 0-5, and a document with
// id 5 gets its own kind's number in front, which keeps the two apart.
QString TrashTarget::key() const {
  return qformat("{}-{}", static_cast<int>(document.kind_case()), isMedia() ? media : documentId(document));
}

QString TrashSheet::title() const {
  switch (kind) {
    case Kind::moveToTrash: return qformat("Move “{}” to Trash?", name);
    case Kind::deletePermanently: return qformat("Delete “{}” permanently?", name);
    case Kind::emptyTrash: return qformat("Permanently delete {} in Trash?", counted(count, "item"));
  }
  // Reaching this is undefined, so a new kind needs its own case in the switch.
  std::unreachable();
}

QString TrashSheet::body() const {
  if (kind != Kind::moveToTrash) return "You can't undo this.";
  if (playlists.empty()) return "Moving it to Trash takes it out of the library.";
  if (playlists.size() == 1) return "It's in a playlist. Moving it to Trash removes it from it.";
  return qformat("It's in {} playlists. Moving it to Trash removes it from them.", playlists.size());
}

QString TrashSheet::confirmTitle() const {
  switch (kind) {
    case Kind::moveToTrash: return playlists.empty() ? "Move to Trash" : "Remove and Move to Trash";
    case Kind::deletePermanently: return "Delete";
    case Kind::emptyTrash: return "Empty Trash";
  }
  std::unreachable();
}

}  // namespace qlm
