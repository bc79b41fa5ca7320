/*
 * Builds the sentences for requests that name something absent, null or not allowed, and turns a
 * document reference into a key. Most functions here return the error and leave the throw to the
 * caller; document_key and read_only_if_built_in throw it themselves. Nothing here looks in the
 * library, so whether a document exists is for the caller to find out.
 */
#include "core/qlm-ffi/dispatch/refusals.h"

#include <fmt/format.h>

#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/theme/theme.h"

namespace qlm_ffi {

using qlm_store::DocKind;
using qlm_store::DocumentKey;

std::string kind_word(std::string_view id_type_name) {
  // Cuts at the last "Id". A name without one is kept whole, since substr accepts npos as a
  // length.
  return qlm_base::to_ascii_lower(id_type_name.substr(0, id_type_name.rfind("Id")));
}

CommandError null_id(std::string_view kind_word) {
  return CommandError::not_found(fmt::format("{} 0, which is the null id and names nothing", kind_word));
}

CommandError no_such(std::string_view kind_word, std::uint64_t id) {
  return CommandError::not_found(fmt::format("no {} with id {} in this library", kind_word, id));
}

DocumentKey document_key(const pb::DocumentRef* reference, std::string_view request_name) {
  const auto refusal = [&](std::string_view complaint) {
    return CommandError::invalid_arg(fmt::format("{} {}", request_name, complaint));
  };
  if (reference == nullptr) throw refusal("carries no document");
  // The ids are passed on unchecked, so a caller that cannot accept 0 must refuse it.
  switch (reference->kind_case()) {
    case pb::DocumentRef::kSong: return {DocKind::Song, reference->song()};
    case pb::DocumentRef::kShow: return {DocKind::Show, reference->show()};
    case pb::DocumentRef::kPlaylist: return {DocKind::Playlist, reference->playlist()};
    case pb::DocumentRef::kTheme: return {DocKind::Theme, reference->theme()};
    case pb::DocumentRef::kPassage: return {DocKind::Passage, reference->passage()};
    case pb::DocumentRef::kTransition:
      throw refusal(
          "cannot name a saved transition: one is written whole with UpsertTransition and is never opened "
          "for editing");
    // Leaves the switch for the throw below, which also catches a value that none of the cases
    // lists.
    case pb::DocumentRef::KIND_NOT_SET: break;
  }
  throw refusal("carries a document that names no kind");
}

CommandError slide_past_the_end(qlm_store::DocumentKey document, std::uint32_t item, std::uint32_t slide,
                                std::size_t slide_count) {
  // For a playlist the sentence reads "slide 5 of item 0 of playlist 3, which has 2 slides"; other
  // kinds drop the item. Slides are numbered from 0, so slide 2 of 2 is already past the end.
  const std::string within =
      document.kind == qlm_store::DocKind::Playlist ? fmt::format("item {} of ", item) : "";
  return CommandError::not_found(fmt::format("slide {} of {}{} {}, which has {} slides", slide, within,
                                             info_of(document.kind).noun, document.id, slide_count));
}

CommandError no_arrangement_of(qlm_store::DocumentKey document, std::uint32_t arrangement,
                               std::string_view request_name, std::string_view because) {
  return CommandError::not_found(fmt::format("{}: arrangement {} of {} {}, {}", request_name, arrangement,
                                             info_of(document.kind).noun, document.id, because));
}

void read_only_if_built_in(DocumentKey key) {
  // Ids are numbered by kind, so a song may share its number with a built-in theme and must still
  // pass.
  if (key.kind != DocKind::Theme) return;
  if (const auto* theme = qlm_domain::Theme::builtin_with_id(qlm_domain::ThemeId{key.id})) {
    throw CommandError::invalid_arg(
        fmt::format("theme {} is the built-in \"{}\", which is read-only; duplicate it to make a theme that "
                    "can be edited",
                    theme->id, theme->name));
  }
}

}  // namespace qlm_ffi
