// What generic code needs to know of each document file's wrapper message. Pure; any thread.
#pragma once

#include <type_traits>
#include <utility>

#include "core/qlm-domain/id.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/document/kind.h"

namespace qlm_store {

// Has, Read and Edit are pointers to the wrapper's generated accessors, fixed at compile time.
// They let the same code work on wrappers whose payload fields have different names, with no
// virtual calls or shared base message.
template <DocKind Kind, typename DocumentId, auto Has, auto Read, auto Edit>
struct WrapperTraits {
  using Id = DocumentId;
  static constexpr DocKind kind = Kind;

  static bool has_payload(const auto& document) { return (document.*Has)(); }
  // An empty message when the wrapper has none.
  static const auto& payload(const auto& document) { return (document.*Read)(); }
  // Protobuf's mutable accessor creates the payload if it is absent, so calling this makes
  // `has_payload` true even if nothing is then written.
  static auto& mutable_payload(auto& document) { return *(document.*Edit)(); }
  // A wrapper without a payload reads as the default message and so gives id 0; ask `has_payload`
  // to tell the cases apart.
  static Id id_of(const auto& document) { return Id{payload(document).id()}; }
};

// Left undefined, so using a message type without a specialization fails to compile.
template <typename Document>
struct DocTraits;

// The kind given here is what `encode_document` writes in the header and `decode_document` demands
// of it, so it must match the wrapper beside it.
template <>
struct DocTraits<pb::SongDocument>
    : WrapperTraits<DocKind::Song, qlm_domain::SongId, &pb::SongDocument::has_song, &pb::SongDocument::song,
                    &pb::SongDocument::mutable_song> {};
template <>
struct DocTraits<pb::ShowDocument>
    : WrapperTraits<DocKind::Show, qlm_domain::ShowId, &pb::ShowDocument::has_show, &pb::ShowDocument::show,
                    &pb::ShowDocument::mutable_show> {};
template <>
struct DocTraits<pb::PlaylistDocument>
    : WrapperTraits<DocKind::Playlist, qlm_domain::PlaylistId, &pb::PlaylistDocument::has_playlist,
                    &pb::PlaylistDocument::playlist, &pb::PlaylistDocument::mutable_playlist> {};
template <>
struct DocTraits<pb::ThemeDocument>
    : WrapperTraits<DocKind::Theme, qlm_domain::ThemeId, &pb::ThemeDocument::has_theme,
                    &pb::ThemeDocument::theme, &pb::ThemeDocument::mutable_theme> {};
template <>
struct DocTraits<pb::PassageDocument>
    : WrapperTraits<DocKind::Passage, qlm_domain::PassageId, &pb::PassageDocument::has_passage,
                    &pb::PassageDocument::passage, &pb::PassageDocument::mutable_passage> {};
template <>
struct DocTraits<pb::TransitionDocument>
    : WrapperTraits<DocKind::Transition, qlm_domain::TransitionId, &pb::TransitionDocument::has_transition,
                    &pb::TransitionDocument::transition, &pb::TransitionDocument::mutable_transition> {};

// The message inside a wrapper: `pb::Song` for `pb::SongDocument`.
template <typename Document>
using PayloadOf = std::remove_cvref_t<decltype(DocTraits<Document>::payload(std::declval<Document>()))>;

// Calls `use.operator()<Document>()` for the wrapper of a kind that is known only at run time:
//   with_document_type(kind, [&]<typename Document> { return Docs<Document>::list(db).size(); })
template <typename Use>
decltype(auto) with_document_type(DocKind kind, Use&& use) {
  // Every branch is compiled whatever the kind, and the return type is deduced from them all, so
  // `use` must return the same type for all six wrappers. A new kind needs a case here as well as
  // a specialization above.
  switch (kind) {
    case DocKind::Song: return use.template operator()<pb::SongDocument>();
    case DocKind::Show: return use.template operator()<pb::ShowDocument>();
    case DocKind::Playlist: return use.template operator()<pb::PlaylistDocument>();
    case DocKind::Theme: return use.template operator()<pb::ThemeDocument>();
    case DocKind::Passage: return use.template operator()<pb::PassageDocument>();
    case DocKind::Transition: return use.template operator()<pb::TransitionDocument>();
  }
  // Reaching this is undefined behaviour. Turn a raw number into a kind with `doc_kind_from_u32`,
  // which answers nothing for 0 or 7, rather than by a cast.
  std::unreachable();
}

}  // namespace qlm_store
