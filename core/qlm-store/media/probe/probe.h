// Measures a media file from its headers, without decoding it. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/qlm-domain/media.h"

namespace qlm_store::media {

// Zero is "not known".
struct ProbeFacts {
  std::uint64_t duration_ns = 0;
  qlm_domain::Dimensions dimensions;

  bool operator==(const ProbeFacts&) const = default;
};

// Never fails: what cannot be read is not known.
[[nodiscard]] ProbeFacts probe(qlm_domain::MediaKind kind, std::string_view mime, const std::filesystem::path& path);

[[nodiscard]] bool is_mp4_video(std::string_view mime);

}  // namespace qlm_store::media
