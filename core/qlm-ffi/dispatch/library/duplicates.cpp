// Copies are of what the editor shows, unsaved edits included, and are in no playlist.

#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/library/themes/themes.h"
#include "core/qlm-ffi/dispatch/library/trash/trash_removals.h"
#include "core/qlm-ffi/dispatch/library/writers.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-ffi/events/document_wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_store::DocKind;

// A blank name counts as none: "Hymn" becomes "Hymn copy", while asking for " Easter " gives
// "Easter".
std::string copy_name(const std::string& original, std::string_view asked = {}) {
  return qlm_base::is_blank(asked) ? original + " copy" : std::string(qlm_base::trim(asked));
}

// For kinds with a title. The request has no field for a new name, so the copy always gets the "
// copy" ending.
template <typename Wrapper>
PayloadOf<Wrapper> titled_copy(LiveDispatcher& core, std::uint64_t id) {
  PayloadOf<Wrapper> copy = as_shown<Wrapper>(core, named_id<IdOf<Wrapper>>(id)).payload;
  // Without this the copy would still carry the source's id when it is written.
  copy.clear_id();
  copy.set_title(copy_name(copy.title()));
  return copy;
}

// The same for kinds that have a name instead of a title, and here the request may choose it. The
// message is taken by value so that callers can move theirs in.
auto renamed_copy(auto copy, std::string_view asked_name) {
  copy.clear_id();
  copy.set_name(copy_name(copy.name(), asked_name));
  return copy;
}

// A passage's title is its reference, so its copy differs in nothing but its id.
pb::Passage passage_copy(LiveDispatcher& core, PassageId id) {
  // The passage goes through its domain type and back, so it must convert cleanly. One that does
  // not is reported as a corrupt document, with its id, instead of as a conversion error.
  try {
    LibraryPassage copy = qlm_proto::from_wire(as_shown<pb::PassageDocument>(core, id).payload);
    copy.id = {};
    return qlm_proto::to_wire(copy);
  } catch (const qlm_proto::ConversionError& error) {
    throw qlm_store::StoreError::corrupt(fmt::format("passage {}: {}", id, error.what()));
  }
}

// Writes the copy through the writer of its kind and returns the new id. Songs and shows are
// retitled on the way; a passage is saved as it is.
std::uint64_t write_copy(LiveDispatcher& core, qlm_store::DocumentKey key) {
  switch (key.kind) {
    case DocKind::Song: return write_song(core, titled_copy<pb::SongDocument>(core, key.id)).value;
    case DocKind::Show: return write_show(core, titled_copy<pb::ShowDocument>(core, key.id)).value;
    case DocKind::Passage:
      return save_document<pb::PassageDocument>(core, passage_copy(core, named_id<PassageId>(key.id))).value;
    // Themes and playlists end here too, as they have requests of their own that accept a name.
    // Nothing has been written by then.
    default: throw not_trashable("DuplicateDocument");
  }
}

pb::DuplicateDocumentResponse duplicate_document(LiveDispatcher& core,
                                                 const pb::DuplicateDocumentRequest& request) {
  const qlm_store::DocumentKey source = document_key(request, "DuplicateDocument");
  const std::uint64_t copy = write_copy(core, source);
  pb::DuplicateDocumentResponse answer;
  // The copy is of the source's kind, so that kind and the new id name it fully.
  name_document(*answer.mutable_document(), source.kind, copy);
  // Only the copy is listed as touched, since the source is read and not changed.
  answer.add_touched_ids(copy);
  return answer;
}

// Reads the theme through `theme_as_shown`, not the general `as_shown` that the other kinds use.
pb::DuplicateThemeResponse duplicate_theme(LiveDispatcher& core, const pb::DuplicateThemeRequest& request) {
  pb::Theme source = theme_as_shown(core, named_id<ThemeId>(request.theme())).payload;
  const ThemeId copy = write_theme(core, renamed_copy(std::move(source), request.new_name()));
  auto answer = touching<pb::DuplicateThemeResponse>(copy);
  answer.set_theme(copy.value);
  return answer;
}

// Copies the playlist's items as they stand; only the id and the name differ from the source.
pb::DuplicatePlaylistResponse duplicate_playlist(LiveDispatcher& core,
                                                 const pb::DuplicatePlaylistRequest& request) {
  pb::Playlist source = as_shown<pb::PlaylistDocument>(core, named_id<PlaylistId>(request.playlist())).payload;
  const PlaylistId copy = write_playlist(core, renamed_copy(std::move(source), request.new_name()));
  auto answer = touching<pb::DuplicatePlaylistResponse>(copy);
  answer.set_playlist(copy.value);
  return answer;
}

}  // namespace

// One route covers songs, shows and passages, told apart by the document key. Themes and playlists
// have a route each.
void add_duplicate_routes(Router& router) {
  router.add(duplicate_document);
  router.add(duplicate_theme);
  router.add(duplicate_playlist);
}

}  // namespace qlm_ffi
