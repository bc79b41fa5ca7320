/*
 * Keeps decoded pictures in playing order and decides from their distance to the playhead which is
 * shown, which are dropped and when a seek is needed. A caller moves the playhead with follow,
 * then asks for the due picture, and the decoding side adds pictures with push or starts over with
 * restart. Distances count laps as well as time, so they stay in order across a loop's seam.
 */
#include "render/video/frame_queue.h"

#include "core/qlm-base/saturating.h"
#include "render/video/playhead.h"

namespace qlm {
namespace {

constexpr std::size_t capacity = 6;
// A lag shorter than this is made up by decoding forward.
constexpr std::int64_t catchUpLimitNs = 2'000'000'000;

}  // namespace

FrameQueue::FrameQueue() { entries_.reserve(capacity + 1); }

void FrameQueue::follow(const QlmVideoCue& cue, std::uint64_t now) {
  // Without a known out point the position is not clamped to the range, so the in point is
  // enforced here.
  const std::uint64_t position = std::max(Playhead::targetPosition(cue, now), cue.in_point_ns);
  const bool isSameLoop =
      Playhead::loopSpan(cue) == Playhead::loopSpan(cue_) && cue.in_point_ns == cue_.in_point_ns;
  if (isSameLoop) {
    // The two drifts differ by one span when the playhead has passed the seam. In a 10 s loop,
    // going from 9.9 s to 0.1 s gives 0.2 - (-9.8) = 10 s, so the lap goes up; the reverse takes
    // it down.
    const std::int64_t wrap =
        Playhead::circularDrift(position, target_.ns, cue) - Playhead::signedDrift(position, target_.ns);
    target_.lap += (wrap > 0) - (wrap < 0);
  } else {
    // Pictures from beyond the old seam are wrong for the new range and force a seek.
    const bool hasCrossedSeam = !entries_.empty() && entries_.back().place.lap != target_.lap;
    isOutdated_ = isOutdated_ || hasCrossedSeam;
    isAtEnd_ = false;
  }
  cue_ = cue;
  target_.ns = position;
  dropPassed();
}

std::int64_t FrameQueue::lead(Place place) const {
  const std::int64_t lapsNs = qlm_base::saturating_mul(place.lap - target_.lap, Playhead::loopSpan(cue_));
  return qlm_base::saturating_add(lapsNs, Playhead::signedDrift(place.ns, target_.ns));
}

void FrameQueue::dropPassed() {
  // The front picture stays until its successor is due: with 0, 40 and 80 ms queued and the
  // playhead at 50, only 0 goes.
  while (!isOutdated_ && entries_.size() > 1 && lead(entries_[1].place) <= 0) {
    entries_.erase(entries_.begin());
    isFreshFromSeek_ = false;
  }
}

// Outputs ask for slightly different instants, which a fast rate stretches.
bool FrameQueue::isAhead() const {
  const double toleranceNs = Playhead::driftToleranceNs * std::max(Playhead::effectiveRate(cue_), 1.0);
  return isOutdated_ || static_cast<double>(lead(entries_.front().place)) > toleranceNs;
}

bool FrameQueue::isFarBehind() const {
  const Entry& newest = entries_.back();
  return !isAtEnd_ &&
         lead({newest.place.lap, newest.place.ns + newest.picture->durationNs}) < -catchUpLimitNs;
}

DecodedFrame FrameQueue::due() const {
  // What a slow seek found is shown however late it comes, or nothing would ever be.
  if (entries_.empty() || isAhead() || (isFarBehind() && !isFreshFromSeek_)) return nullptr;
  return entries_.front().picture;
}

bool FrameQueue::isCaughtUp() const {
  if (entries_.empty()) return isAtEnd_;
  return !isAhead() && (entries_.size() > 1 || isAtEnd_);
}

bool FrameQueue::needsSeek() const {
  return !hasStarted_ || (!entries_.empty() && (isAhead() || isFarBehind()));
}

bool FrameQueue::hasRoom() const { return !isAtEnd_ && entries_.size() < capacity; }

void FrameQueue::restart(DecodedFrame picture, Place place) {
  entries_.clear();
  hasStarted_ = true;
  isOutdated_ = false;
  isFreshFromSeek_ = true;
  isAtEnd_ = !picture;
  if (picture) entries_.push_back({std::move(picture), place});
}

void FrameQueue::push(DecodedFrame picture, Place place) {
  entries_.push_back({std::move(picture), place});
  dropPassed();
}

}  // namespace qlm
