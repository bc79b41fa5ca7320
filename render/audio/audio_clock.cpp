/*
 * Maps player frames to media time through a list of segments, one for each non-empty buffer,
 * which must be noted in ascending frame order for the binary search.
 */
#include "render/audio/audio_clock.h"

#include <algorithm>

#include "platform/audio/audio_format.h"

namespace qlm {

void AudioClock::scheduled(std::uint64_t mediaStartNs, std::int64_t firstFrame, std::int64_t frames) {
  if (frames > 0) segments_.push_back({firstFrame, mediaStartNs});
}

std::optional<std::uint64_t> AudioClock::mediaPosition(std::int64_t frame) const {
  if (segments_.empty()) return std::nullopt;
  const auto after = std::ranges::upper_bound(segments_, frame, {}, &Segment::firstFrame);
  if (after == segments_.begin()) return after->mediaStartNs;
  const Segment& segment = *std::prev(after);
  return segment.mediaStartNs + nanosecondsOf(frame - segment.firstFrame);
}

// A segment goes once its successor has begun: with starts at 0 and 480, a `playedThrough` of 480
// drops the first.
void AudioClock::prune(std::int64_t playedThrough) {
  while (segments_.size() > 1 && segments_[1].firstFrame <= playedThrough) segments_.pop_front();
}

}  // namespace qlm
