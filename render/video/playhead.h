// Where a cue wants its video or sound to be: the one arithmetic of every player. Pure; all times
// are nanoseconds.
#pragma once

#include <cstdint>
#include <optional>

#include "core/include/quillmere.h"

namespace qlm::Playhead {

// A picture may stray this far from its cue before it is corrected by a seek.
inline constexpr std::int64_t driftToleranceNs = 40'000'000;

// A rate that is not above 0 is unset and counts as 1.
[[nodiscard]] double effectiveRate(const QlmVideoCue& cue);

// The length of the cue's loop; 0 when it does not loop or its end is not known.
[[nodiscard]] std::int64_t loopSpan(const QlmVideoCue& cue);

// The media position at `now`, wrapped or clamped to the cue's range. A paused cue stands still.
[[nodiscard]] std::uint64_t targetPosition(const QlmVideoCue& cue, std::uint64_t now);

// Positive when `decoded` is ahead.
[[nodiscard]] std::int64_t signedDrift(std::uint64_t decoded, std::uint64_t target);
// The same, taken the short way round a loop.
[[nodiscard]] std::int64_t circularDrift(std::uint64_t decoded, std::uint64_t target, const QlmVideoCue& cue);

// Gives a cue that loops to the end of its media that end as its out point, once it is known.
[[nodiscard]] QlmVideoCue loopingToMediaEnd(QlmVideoCue cue, std::optional<std::uint64_t> mediaDurationNs);

}  // namespace qlm::Playhead
