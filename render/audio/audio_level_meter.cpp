/*
 * Turns sound into bar levels while it is being scheduled, and finds them again by frame number
 * when it is heard. Samples are mixed to mono and cut into windows that overlap by half; each is
 * shaped by a Hann window and put through a real FFT, and the strongest bin of each band becomes a
 * level. Lookup and pruning search the resulting timeline by centre frame, so it must stay in
 * ascending order: a caller whose frame count starts again has to call reset first.
 */
#include "render/audio/audio_level_meter.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>

namespace qlm {
namespace {

constexpr int halfWindow = AudioSpectrum::windowSize / 2;
constexpr double lowestHz = 60;
constexpr double highestHz = 16'000;
constexpr double usableShareOfRate = 0.45;
constexpr double tiltDbPerOctave = 3;
constexpr double tiltPivotHz = 1000;
constexpr float rangeDb = 60;

float levelOfDb(float decibels) { return decibels / rangeDb; }
float decibelsOf(float amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9F)); }

}  // namespace

AudioSpectrum::AudioSpectrum(double sampleRate)
    : transform_(kiss_fftr_alloc(windowSize, 0, nullptr, nullptr), std::free) {
  for (int index = 0; index < windowSize; ++index) {
    window_[index] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * index / windowSize));
  }

  const double ratio = std::min(sampleRate * usableShareOfRate, highestHz) / lowestHz;
  const auto edgeHz = [&](int edge) {
    return lowestHz * std::pow(ratio, static_cast<double>(edge) / audioLevelBars);
  };
  const auto binOf = [&](double hertz) {
    return static_cast<int>(std::lround(hertz * windowSize / sampleRate));
  };
  for (int band = 0; band < audioLevelBars; ++band) {
    const double low = edgeHz(band);
    const double high = edgeHz(band + 1);
    // Bin 0, the constant offset, is left out, and no band ends up empty. At 48 kHz band 0 runs
    // from 60 to about 67 Hz, which both round to bin 3, so the range 3 to 2 is clamped to 3 to 3.
    const int firstBin = std::clamp(binOf(low), 1, halfWindow - 1);
    bands_[band] = {firstBin, std::clamp(binOf(high) - 1, firstBin, halfWindow - 1),
                    static_cast<float>(tiltDbPerOctave * std::log2(std::sqrt(low * high) / tiltPivotHz))};
  }
}

AudioLevels AudioSpectrum::levels(std::span<const float, windowSize> samples) const {
  std::array<float, windowSize> windowed;
  std::ranges::transform(samples, window_, windowed.begin(), std::multiplies());
  std::array<kiss_fft_cpx, halfWindow + 1> bins;
  kiss_fftr(transform_.get(), windowed.data(), bins.data());

  AudioLevels levels;
  std::ranges::transform(bands_, levels.begin(), [&](const Band& band) {
    float peakPower = 0;
    for (int bin = band.firstBin; bin <= band.lastBin; ++bin) {
      peakPower = std::max(peakPower, bins[bin].r * bins[bin].r + bins[bin].i * bins[bin].i);
    }
    // The window halves a sine's peak; doubling it makes a full-scale sine read 0 dB.
    const float amplitude = 2 * std::sqrt(peakPower) / halfWindow;
    return std::clamp(1 + levelOfDb(band.tiltDb + decibelsOf(amplitude)), 0.0F, 1.0F);
  });
  return levels;
}

void AudioLevelMeter::append(std::span<const float> samples, int channels, std::int64_t firstFrame) {
  if (firstFrame != historyStart_ + std::ssize(history_)) {
    history_.clear();
    historyStart_ = firstFrame;
  }
  for (auto frame = samples.begin(); samples.end() - frame >= channels; frame += channels) {
    history_.push_back(std::accumulate(frame, frame + channels, 0.0F) / static_cast<float>(channels));
    if (history_.size() < AudioSpectrum::windowSize) continue;
    // The advanced start is also the centre of the window just filled: one that began at frame 0
    // is stored at 1024, and its second half opens the next window.
    historyStart_ += halfWindow;
    timeline_.push_back(
        {historyStart_, spectrum_.levels(std::span(history_).first<AudioSpectrum::windowSize>())});
    history_.erase(history_.begin(), history_.begin() + halfWindow);
  }
}

std::deque<AudioLevelMeter::Analysis>::const_iterator AudioLevelMeter::firstAfter(std::int64_t frame) const {
  return std::ranges::upper_bound(timeline_, frame, {}, &Analysis::centreFrame);
}

std::optional<AudioLevels> AudioLevelMeter::levels(std::int64_t frame, float gain) const {
  const auto after = firstAfter(frame);
  // An analysis 2048 frames back still counts; one frame more and it is too old to describe this
  // sound.
  if (after == timeline_.begin() || frame - std::prev(after)->centreFrame > AudioSpectrum::windowSize)
    return std::nullopt;
  if (!(gain > 0)) return AudioLevels{};

  AudioLevels levels = std::prev(after)->levels;
  // Gain is applied as a shift in decibels: 0.5 is about -6 dB, which lowers each bar by 0.1.
  const float lowering = levelOfDb(decibelsOf(std::min(gain, 1.0F)));
  for (float& level : levels) level = std::max(level + lowering, 0.0F);
  return levels;
}

void AudioLevelMeter::prune(std::int64_t playedThrough) {
  const auto after = firstAfter(playedThrough);
  // The last analysis at or before the frame stays, because levels still needs it. With centres
  // 1024, 2048 and 3072, pruning to 2500 removes only the first.
  if (after != timeline_.begin()) timeline_.erase(timeline_.begin(), std::prev(after));
}

void AudioLevelMeter::reset() {
  history_.clear();
  timeline_.clear();
}

}  // namespace qlm
