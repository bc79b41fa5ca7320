// Finds out whether this computer can play a video, by decoding its first picture as playback
// would. It blocks, so call it off the main thread; several probes may run at once.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace qlm::VideoPlayabilityProbe {

struct Opened {
  std::string codec;
  std::uint32_t width = 0;  // upright
  std::uint32_t height = 0;
  float frameRate = 0;
  std::uint32_t bitDepth = 8;

  bool operator==(const Opened&) const = default;
};

// What the decoder saw, or the refusal in words for the operator.
using Outcome = std::expected<Opened, std::string>;

[[nodiscard]] Outcome probe(const std::filesystem::path& path);

}  // namespace qlm::VideoPlayabilityProbe
