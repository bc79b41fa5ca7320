// A playing video or sound. The engine states only where the playhead was at one moment and how fast
// it moves; the rest is worked out here from the monotonic clock. A plain value; any thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "core/qlm-proto/messages.h"

namespace qlm {

// What a medium does at its out point.
enum class VideoEnd : std::uint8_t { next, loop, hold, clear };

inline constexpr std::array allVideoEnds{VideoEnd::next, VideoEnd::loop, VideoEnd::hold, VideoEnd::clear};

[[nodiscard]] VideoEnd videoEndFrom(pb::PlaylistItem::MediaItemRef::EndAction wire);
[[nodiscard]] QString glyph(VideoEnd end);
[[nodiscard]] QString help(VideoEnd end);

// The earlier of the two, as far as they are known; zero is unknown.
[[nodiscard]] std::optional<std::uint64_t> clipEndNs(std::uint64_t outPointNs, std::uint64_t durationNs);

struct VideoPlayhead {
  static constexpr std::uint64_t soonNs = 10'000'000'000;

  // Nothing for a still or an empty layer.
  [[nodiscard]] static std::optional<VideoPlayhead> from(const pb::LiveStateChanged::LayerState& layer);
  [[nodiscard]] static std::optional<VideoPlayhead> from(const pb::SlideAudio& slideAudio);

  std::uint64_t media = 0;
  pb::LayerKind layer{};
  bool playing = false;
  // Where it was at `asOfNs`.
  std::uint64_t positionNs = 0;
  std::uint64_t asOfNs = 0;
  double rate = 1;
  bool looping = false;
  std::uint64_t inPointNs = 0;
  std::optional<std::uint64_t> endNs;
  VideoEnd end = VideoEnd::hold;
  float volume = 1;
  bool isAudio = false;
  // The live slide's own sound, which the engine keeps on no layer.
  bool isSlideAudio = false;

  [[nodiscard]] std::optional<std::uint64_t> lengthNs() const;
  [[nodiscard]] std::uint64_t positionNsAt(std::uint64_t nowNs) const;
  // A loop has no countdown.
  [[nodiscard]] std::optional<std::uint64_t> remainingNs(std::uint64_t nowNs) const;
  // The share that has played, 0 to 1.
  [[nodiscard]] double fraction(std::uint64_t nowNs) const;
  [[nodiscard]] bool isSoon(std::uint64_t nowNs) const;

  bool operator==(const VideoPlayhead&) const = default;
};

}  // namespace qlm
