// Says which moment of a medium lies at a given frame of its player, across seeks and loops. One
// thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace qlm {

class AudioClock {
 public:
  // Notes a buffer; each starts at the player's frame where the one before ended.
  void scheduled(std::uint64_t mediaStartNs, std::int64_t firstFrame, std::int64_t frames);
  // Runs on past the last buffer, but not back before the first. Nothing without buffers.
  [[nodiscard]] std::optional<std::uint64_t> mediaPosition(std::int64_t frame) const;
  // Forgets the buffers that have been played, except the last.
  void prune(std::int64_t playedThrough);
  void reset() { segments_.clear(); }

 private:
  struct Segment {
    std::int64_t firstFrame;
    std::uint64_t mediaStartNs;
  };

  std::deque<Segment> segments_;
};

}  // namespace qlm
