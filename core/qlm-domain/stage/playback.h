// What a media file is meant to be doing. The engine states this intent and the renderer follows
// it; callers pass the engine's monotonic time. Plain values: any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace qlm_domain {

struct PlaybackState {
  bool playing = false;
  // Where the playhead was meant to be at `as_of_ns`.
  std::uint64_t position_ns = 0;
  std::uint64_t as_of_ns = 0;
  float rate = 1;
  bool looping = false;
  std::uint64_t in_point_ns = 0;
  // Zero plays to the end of the media.
  std::uint64_t out_point_ns = 0;
  float volume = 1;
  // The file's probed length; zero when nobody has probed it.
  std::uint64_t duration_ns = 0;

  // The earlier of the out point and the duration, as far as they are known.
  std::optional<std::uint64_t> end_ns() const;
  std::uint64_t target_position(std::uint64_t now_ns) const;
  // Nothing for a loop, or when the end is unknown.
  std::optional<std::uint64_t> remaining_ns(std::uint64_t now_ns) const;
  [[nodiscard]] PlaybackState paused(std::uint64_t now_ns) const;
  [[nodiscard]] PlaybackState sought(std::uint64_t to_ns, std::uint64_t now_ns) const;

  bool operator==(const PlaybackState&) const = default;
};

}  // namespace qlm_domain
