/*
 * Builds references that name one document by kind and id, and reads the id back out to compare
 * two of them. The builders share one helper that is handed the setter for their kind.
 */
#include "models/editor/document_ref.h"

namespace qlm {

namespace {

pb::DocumentRef naming(void (pb::DocumentRef::*setKind)(std::uint64_t), std::uint64_t id) {
  pb::DocumentRef document;
  (document.*setKind)(id);
  return document;
}

}  // namespace

pb::DocumentRef songRef(std::uint64_t id) { return naming(&pb::DocumentRef::set_song, id); }
pb::DocumentRef showRef(std::uint64_t id) { return naming(&pb::DocumentRef::set_show, id); }
pb::DocumentRef passageRef(std::uint64_t id) { return naming(&pb::DocumentRef::set_passage, id); }
pb::DocumentRef playlistRef(std::uint64_t id) { return naming(&pb::DocumentRef::set_playlist, id); }

std::uint64_t documentId(const pb::DocumentRef& document) {
  switch (document.kind_case()) {
    case pb::DocumentRef::kSong: return document.song();
    case pb::DocumentRef::kShow: return document.show();
    case pb::DocumentRef::kPlaylist: return document.playlist();
    case pb::DocumentRef::kTheme: return document.theme();
    case pb::DocumentRef::kPassage: return document.passage();
    case pb::DocumentRef::kTransition: return document.transition();
    case pb::DocumentRef::KIND_NOT_SET: break;
  }
  return 0;
}

// Song 5 and show 5 share an id but not a kind, so they differ. An id of 0 settles it before the
// kind is looked at: a song with id 0 equals a reference with no kind.
bool sameDocument(const pb::DocumentRef& left, const pb::DocumentRef& right) {
  const std::uint64_t id = documentId(left);
  return id == documentId(right) && (id == 0 || left.kind_case() == right.kind_case());
}

}  // namespace qlm
