#include "render/output/timing/frame_pacer.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"

namespace qlm {

std::uint64_t FramePacer::leadNs() const {
  if (maySwapBlock_ || taken_ == 0) return 0;
  // The middle one: a frame held up now and then by a busy machine does not move every other frame.
  std::array<std::uint64_t, 8> sorted = takenNs_;
  const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(std::min(taken_, sorted.size()));
  const auto middle = sorted.begin() + (end - sorted.begin()) / 2;
  std::nth_element(sorted.begin(), middle, end);
  return *middle;
}

std::uint64_t FramePacer::earliestFrameNs(std::uint64_t nowNs) const {
  if (maySwapBlock_ || nowNs >= nextFrameNs_) return nextFrameNs_;
  return std::min(nextFrameNs_, std::max(nowNs, paintedNs_ + periodNs_));
}

std::uint64_t FramePacer::beatFrom(std::uint64_t ns) const {
  if (refreshNs_ >= ns) return refreshNs_;
  return refreshNs_ + (ns - refreshNs_ + periodNs_ - 1) / periodNs_ * periodNs_;
}

std::uint64_t FramePacer::aim(std::uint64_t nowNs) {
  begunNs_ = nowNs;
  refreshNs_ = (refreshNs_ == 0 ? nowNs : refreshNs_) + periodNs_;
  refreshNs_ = beatFrom(nowNs + std::max<std::uint64_t>(leadNs(), 1));
  nextFrameNs_ = refreshNs_;
  return refreshNs_;
}

std::uint64_t FramePacer::reach(std::uint64_t nowNs, bool hasPainted) {
  if (maySwapBlock_) {
    const bool hasWaitedForDisplay = nowNs + periodNs_ / 2 >= refreshNs_;
    refreshNs_ = nextFrameNs_ = hasWaitedForDisplay ? nowNs : beatFrom(nowNs);
    return refreshNs_;
  }
  if (hasPainted) paintedNs_ = begunNs_;
  if (hasPainted && nowNs >= begunNs_) takenNs_[taken_++ % takenNs_.size()] = nowNs - begunNs_;
  // Shown at the first refresh after its swap, which may come before the one it was aimed at.
  const std::uint64_t shownNs =
      nowNs <= refreshNs_ ? refreshNs_ - (refreshNs_ - nowNs) / periodNs_ * periodNs_ : beatFrom(nowNs);
  refreshNs_ = std::max(refreshNs_, shownNs);
  // The next frame is begun in time for the refresh after this one, or at once when that has gone.
  const std::uint64_t periodsAhead = std::max<std::uint64_t>((leadNs() + periodNs_ - 1) / periodNs_, 1);
  nextFrameNs_ = std::max(nowNs, qlm_base::saturating_sub(refreshNs_ + periodNs_, periodsAhead * periodNs_));
  return shownNs;
}

}  // namespace qlm
