// Media files as the catalogue knows them: by content, with the path only a hint. Plain values:
// any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"

namespace qlm_domain {

struct MediaRef {
  // BLAKE3 over the file's size and its first MiB.
  std::array<std::uint8_t, 32> head_hash{};
  // BLAKE3 over the whole file, once a job has read it.
  std::optional<std::array<std::uint8_t, 32>> full_hash;
  std::uint64_t size = 0;
  // Relative to the library root or a hot folder.
  std::string path_hint;
  std::string mime;

  bool operator==(const MediaRef&) const = default;
};

enum class MediaKind : std::uint8_t { Image, Video, Audio };
enum class MediaStatus : std::uint8_t { Ok, HashPending, Missing };

struct MediaItem {
  MediaId id;
  MediaRef ref;
  MediaKind kind = MediaKind::Image;
  std::uint64_t duration_ns = 0;
  Dimensions dimensions;
  // Relative to the library's cache folder.
  std::optional<std::string> thumbnail_path;
  MediaStatus status = MediaStatus::Ok;
  std::string title;

  // The operator's title, or else the file's name without its extension.
  std::string shown_title() const;

  bool operator==(const MediaItem&) const = default;
};

}  // namespace qlm_domain
