// Reading ids and document references out of a request, and the refusals that many handlers share.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/qlm-base/id.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/open/document_key.h"

namespace qlm_ffi {

// "SongId" becomes "song".
[[nodiscard]] std::string kind_word(std::string_view id_type_name);

template <typename Tag>
[[nodiscard]] std::string kind_word(qlm_base::Id<Tag>) {
  return kind_word(Tag::name);
}

// "not found: song 0, which is the null id and names nothing".
[[nodiscard]] CommandError null_id(std::string_view kind_word);

// "not found: no song with id 42 in this library".
[[nodiscard]] CommandError no_such(std::string_view kind_word, std::uint64_t id);

template <typename Tag>
[[nodiscard]] CommandError no_such(qlm_base::Id<Tag> id) {
  return no_such(kind_word(id), id.value);
}

// The id that a request names; 0 is refused.
template <typename Id>
[[nodiscard]] Id named_id(std::uint64_t raw) {
  if (raw == 0) throw null_id(kind_word(Id{}));
  return Id{raw};
}

// The document that `reference` names, which is null when the request has none. An id of 0 passes.
// `request_name`, such as "ApplyEdit", leads each refusal.
[[nodiscard]] qlm_store::DocumentKey document_key(const pb::DocumentRef* reference,
                                                  std::string_view request_name);

// The same for a request's `document` field.
template <typename Request>
  requires requires(const Request& request) { request.has_document(); }
[[nodiscard]] qlm_store::DocumentKey document_key(const Request& request, std::string_view request_name) {
  return document_key(request.has_document() ? &request.document() : nullptr, request_name);
}

// `item` is only named for a playlist.
[[nodiscard]] CommandError slide_past_the_end(qlm_store::DocumentKey document, std::uint32_t item,
                                              std::uint32_t slide, std::size_t slide_count);

// For a request that names an arrangement of something that is not a song.
[[nodiscard]] CommandError no_arrangement_of(
    qlm_store::DocumentKey document, std::uint32_t arrangement, std::string_view request_name,
    std::string_view because = "which is a document kind that has none");

// Refuses a change to one of the two built-in themes; any other document passes.
void read_only_if_built_in(qlm_store::DocumentKey key);

// An answer that says nothing but which documents its command changed.
template <typename Answer>
[[nodiscard]] Answer touching(auto id) {
  Answer answer;
  answer.add_touched_ids(id.value);
  return answer;
}

}  // namespace qlm_ffi
