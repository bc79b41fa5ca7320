/*
 * Turns the times of two frames into a count of lost display periods, and keeps a ring of samples
 * that is summed up on demand. append writes over the oldest slot once the ring is full, then
 * sheds samples that are too old by lowering the count. summary reads what is left from the oldest
 * on, and sorts copies of the values on the stack.
 */
#include "render/output/timing/frame_stats.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/saturating.h"
#include "platform/clock_text.h"

namespace qlm::FrameStats {
namespace {

using qlm_base::saturating_sub;

constexpr std::uint64_t spanNs = nsPerSecond;

enum class Half { up, down };

std::uint32_t periodsLost(std::uint64_t earlierNs, std::uint64_t laterNs, std::uint64_t periodNs, Half half) {
  // Nothing is lost when there is no earlier time, or when the later one is 0, as for a frame that
  // never reached the screen.
  if (earlierNs == 0 || periodNs == 0 || laterNs <= earlierNs) return 0;
  // Rounds the gap to whole periods, doubled so that a half stays exact in integers. With a period
  // of 10, a gap of 25 gives 60 / 20 = 3 for up and 59 / 20 = 2 for down, so 2 periods or 1 are
  // lost.
  const std::uint64_t periods =
      (2 * (laterNs - earlierNs) + periodNs - (half == Half::down)) / (2 * periodNs);
  return qlm_base::saturating_cast<std::uint32_t>(saturating_sub(periods, 1));
}

}  // namespace

std::uint32_t skippedPeriods(std::uint64_t previousTargetNs, std::uint64_t targetPresentNs,
                             std::uint64_t framePeriodNs) {
  return periodsLost(previousTargetNs, targetPresentNs, framePeriodNs, Half::up);
}

std::uint32_t repeatedPeriods(std::uint64_t previousActualNs, std::uint64_t actualPresentNs,
                              std::uint64_t framePeriodNs) {
  return periodsLost(previousActualNs, actualPresentNs, framePeriodNs, Half::down);
}

void Window::append(const Sample& sample) {
  samples_[head_] = sample;
  head_ = (head_ + 1) % capacity;
  // The loop below stops at the new sample at the latest, since its time is not before its own
  // limit. So count_ stays at least 1.
  count_ = std::min(count_ + 1, capacity);
  while (at(0).actualPresentNs < saturating_sub(sample.actualPresentNs, spanNs)) --count_;
}

// By nearest rank, as the engine takes its own, over the samples that have a value.
template <class Value>
Percentiles Window::percentilesOf(Value valueAt) const {
  std::array<double, capacity> values;
  std::size_t count = 0;
  for (std::size_t index = 0; index < count_; ++index) {
    if (const std::optional<double> value = valueAt(index)) values[count++] = *value;
  }
  if (count == 0) return {};
  std::sort(values.begin(), values.begin() + count);
  // With 10 values, 0.5 picks the 5th smallest and 0.99 the 10th. The early return for no values
  // keeps the index from falling below 0.
  const auto rank = [&](double share) {
    return values[static_cast<std::size_t>(std::ceil(share * count)) - 1];
  };
  return {rank(0.5), rank(0.99), rank(1)};
}

Summary Window::summary() const {
  Summary summary{.frames = static_cast<int>(count_)};
  summary.gpuMs = percentilesOf([&](std::size_t index) { return at(index).gpuMicroseconds / 1e3; });
  summary.cpuMs = percentilesOf([&](std::size_t index) { return at(index).cpuMicroseconds / 1e3; });
  summary.driftMs = percentilesOf([&](std::size_t index) {
    // Early and late count alike, by size. A sample without a drift is left out rather than taken
    // as 0.
    return at(index).video.driftNs.transform([](std::int64_t ns) { return std::abs(ns / 1e6); });
  });
  summary.frameMs = percentilesOf([&](std::size_t index) -> std::optional<double> {
    // The oldest sample has no predecessor left in the window, so n samples give n - 1 intervals.
    if (index == 0) return std::nullopt;
    return saturating_sub(at(index).actualPresentNs, at(index - 1).actualPresentNs) / 1e6;
  });
  for (std::size_t index = 0; index < count_; ++index) {
    const Sample& sample = at(index);
    summary.dropped += sample.dropped;
    summary.decodedFrames += sample.video.driftNs.has_value();
    summary.decodedOnCPU += sample.video.driftNs && sample.video.decodedOnCPU == true;
  }
  return summary;
}

}  // namespace qlm::FrameStats
