/*
 * Computes where a cue stands at a given time and how far a decoded position is from there.
 * Positions are unsigned and differences signed, and the conversions saturate instead of wrapping
 * round.
 */
#include "render/video/playhead.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"

namespace qlm::Playhead {

using qlm_base::saturating_add;
using qlm_base::saturating_cast;
using qlm_base::saturating_sub;

double effectiveRate(const QlmVideoCue& cue) { return cue.rate > 0 ? cue.rate : 1.0; }

std::int64_t loopSpan(const QlmVideoCue& cue) {
  return cue.looping ? saturating_cast<std::int64_t>(saturating_sub(cue.out_point_ns, cue.in_point_ns)) : 0;
}

std::uint64_t targetPosition(const QlmVideoCue& cue, std::uint64_t now) {
  const double elapsed = cue.playing ? static_cast<double>(saturating_sub(now, cue.as_of_ns)) : 0;
  const std::uint64_t position =
      saturating_add(cue.target_position_ns, saturating_cast<std::uint64_t>(elapsed * effectiveRate(cue)));
  // An out point not after the in point means an open range; returning here also keeps the length
  // below from being zero.
  if (cue.in_point_ns >= cue.out_point_ns) return position;

  // A position before the in point counts as the in point itself.
  const std::uint64_t intoRange = saturating_sub(position, cue.in_point_ns);
  const std::uint64_t length = cue.out_point_ns - cue.in_point_ns;
  return cue.in_point_ns + (cue.looping ? intoRange % length : std::min(intoRange, length));
}

std::int64_t signedDrift(std::uint64_t decoded, std::uint64_t target) {
  return decoded >= target ? saturating_cast<std::int64_t>(decoded - target)
                           : -saturating_cast<std::int64_t>(target - decoded);
}

std::int64_t circularDrift(std::uint64_t decoded, std::uint64_t target, const QlmVideoCue& cue) {
  const std::int64_t drift = signedDrift(decoded, target);
  const std::int64_t span = loopSpan(cue);
  // In a 10 s loop, 9.8 s ahead becomes 0.2 s behind. With a span of 0 the drift comes back
  // unchanged.
  if (drift > span / 2) return drift - span;
  return drift < -span / 2 ? drift + span : drift;
}

QlmVideoCue loopingToMediaEnd(QlmVideoCue cue, std::optional<std::uint64_t> mediaDurationNs) {
  // An in point at or past the media's end leaves the range open.
  if (cue.looping && cue.in_point_ns >= cue.out_point_ns && cue.in_point_ns < mediaDurationNs.value_or(0)) {
    cue.out_point_ns = *mediaDurationNs;
  }
  return cue;
}

}  // namespace qlm::Playhead
