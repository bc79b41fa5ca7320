// What is dragged out of the library, a deck or a picker and onto the playlist. A plain value.
//
//   .drags([](const auto& songs) { return std::any(LibraryDragItem::song(songs.front().id)); })
#pragma once

#include <cstdint>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct LibraryDragItem {
  enum class Kind : std::uint8_t { song, scripture, media, show };

  Kind kind = Kind::song;
  // Zero for scripture, which has a reference instead.
  std::uint64_t id = 0;
  pb::ScriptureRef reference;

  [[nodiscard]] static LibraryDragItem song(std::uint64_t id) { return {Kind::song, id}; }
  [[nodiscard]] static LibraryDragItem media(std::uint64_t id) { return {Kind::media, id}; }
  [[nodiscard]] static LibraryDragItem show(std::uint64_t id) { return {Kind::show, id}; }
  [[nodiscard]] static LibraryDragItem scripture(const pb::ScriptureRef& verses) {
    return {Kind::scripture, 0, verses};
  }

  // The item that a drop inserts, or fills a placeholder with.
  [[nodiscard]] pb::PlaylistItem playlistItem() const;
};

}  // namespace qlm
