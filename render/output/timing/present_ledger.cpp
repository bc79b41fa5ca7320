#include "render/output/timing/present_ledger.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"

namespace qlm {

void PresentLedger::open() {
  ++stats_.acquired;
  ++stats_.inFlight;
}

FrameStats::Sample PresentLedger::close(FrameStats::Sample sample) {
  // One outage shows both as refreshes without a frame and as a gap between presents, so the gap
  // adds only what has not been counted already.
  periodsRepeated_ +=
      FrameStats::repeatedPeriods(stats_.lastPresentNs, sample.actualPresentNs, framePeriodNs_);
  stats_.dropped = std::max(stats_.dropped, periodsRepeated_);
  sample.dropped = takeUnreportedDrops();

  --stats_.inFlight;
  ++stats_.reported;
  stats_.totalGpuMicroseconds += sample.gpuMicroseconds;
  stats_.maxGpuMicroseconds = std::max(stats_.maxGpuMicroseconds, sample.gpuMicroseconds);
  if (sample.actualPresentNs != 0) {
    if (++stats_.presented == 1) stats_.firstPresentNs = sample.actualPresentNs;
    stats_.lastPresentNs = sample.actualPresentNs;
    window_.append(sample);
  }
  return sample;
}

std::optional<FrameStats::Sample> PresentLedger::flushDrops() {
  const std::uint32_t dropped = takeUnreportedDrops();
  if (dropped == 0) return std::nullopt;
  return FrameStats::Sample{.dropped = dropped};
}

std::uint32_t PresentLedger::takeUnreportedDrops() {
  return qlm_base::saturating_cast<std::uint32_t>(stats_.dropped -
                                                  std::exchange(stats_.reportedDropped, stats_.dropped));
}

}  // namespace qlm
