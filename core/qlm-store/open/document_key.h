// Names a document of any kind. Plain values: any thread.
#pragma once

#include <compare>

#include "core/qlm-store/document/kind.h"
#include "core/qlm-store/edit/document.h"

namespace qlm_store {

// Ordered by kind, then by id.
struct DocumentKey {
  DocKind kind = DocKind::Song;
  std::uint64_t id = 0;
  auto operator<=>(const DocumentKey&) const = default;
};

inline DocumentKey key_of(qlm_domain::SongId id) { return {DocKind::Song, id.value}; }
inline DocumentKey key_of(qlm_domain::ShowId id) { return {DocKind::Show, id.value}; }
inline DocumentKey key_of(qlm_domain::PlaylistId id) { return {DocKind::Playlist, id.value}; }
inline DocumentKey key_of(qlm_domain::ThemeId id) { return {DocKind::Theme, id.value}; }
inline DocumentKey key_of(qlm_domain::PassageId id) { return {DocKind::Passage, id.value}; }

inline DocumentKey key_of(const edit::Document& document) {
  return std::visit([](const auto& held) { return key_of(held.id); }, document);
}

}  // namespace qlm_store
