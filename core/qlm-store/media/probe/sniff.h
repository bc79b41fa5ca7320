// Which video a Matroska, WebM or AVI file holds, from its first bytes. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/qlm-domain/geom.h"

namespace qlm_store::media {

// Those that can be converted.
enum class VideoCodec : std::uint8_t { H264, Hevc, Vp8, Vp9, Av1 };

// Zero is "the file does not say".
struct SniffedVideo {
  VideoCodec codec = VideoCodec::H264;
  qlm_domain::Dimensions size;
  float frame_rate = 0;

  bool operator==(const SniffedVideo&) const = default;
};

// Nothing for another container or codec, and for a file that cannot be read.
[[nodiscard]] std::optional<SniffedVideo> sniff(const std::filesystem::path& path);

}  // namespace qlm_store::media
