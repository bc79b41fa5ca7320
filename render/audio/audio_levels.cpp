/*
 * Eases bar levels over time by exponential smoothing and hands them between two threads as bytes,
 * by swapping slot numbers instead of copying under a lock.
 */
#include "render/audio/audio_levels.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/saturating.h"

namespace qlm {
namespace {

constexpr double longestStepSeconds = 0.25;
constexpr double attackSeconds = 0.025;
constexpr double releaseSeconds = 0.35;
constexpr float halfByteStep = 0.5F / 255;

}  // namespace

void AudioLevelSmoother::step(const AudioLevels& target, double elapsedSeconds) {
  const double elapsed = std::min(elapsedSeconds, longestStepSeconds);
  const auto attack = static_cast<float>(1 - std::exp(-elapsed / attackSeconds));
  const auto release = static_cast<float>(1 - std::exp(-elapsed / releaseSeconds));
  for (int bar = 0; bar < audioLevelBars; ++bar) {
    const float gap = target[bar] - levels[bar];
    levels[bar] += gap * (gap > 0 ? attack : release);
    // Exponential decay never quite reaches zero, so a falling bar that would round to byte 0 is
    // put there.
    if (gap < 0 && levels[bar] < halfByteStep) levels[bar] = 0;
  }
}

void AudioLevelMailbox::write(const AudioLevels& levels) {
  std::ranges::transform(levels, slots_[back_].begin(), [](float level) {
    return qlm_base::saturating_cast<std::uint8_t>(std::round(level * 255));
  });
  // The three indices stay distinct, so neither side touches the other's slot. The first write
  // leaves middle_ at 0 | 4 and back_ at 2.
  back_ = middle_.exchange(back_ | fresh) & slotMask;
}

AudioLevelBytes AudioLevelMailbox::latest() {
  if ((middle_ & fresh) != 0) front_ = middle_.exchange(front_) & slotMask;
  return slots_[front_];
}

}  // namespace qlm
