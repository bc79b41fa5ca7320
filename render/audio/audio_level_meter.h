// Analyses sound as it is scheduled, so that the levels of what is being heard can be looked up
// later. One thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "render/audio/audio_levels.h"

struct kiss_fftr_state;

namespace qlm {

// Levels in bands spaced evenly by pitch, where 1 is full scale and 0 is 60 dB below.
class AudioSpectrum {
 public:
  static constexpr int windowSize = 2048;

  explicit AudioSpectrum(double sampleRate);

  [[nodiscard]] AudioLevels levels(std::span<const float, windowSize> samples) const;

 private:
  struct Band {
    int firstBin;
    int lastBin;
    float tiltDb;  // lifts the treble, so that music looks about level
  };

  std::unique_ptr<kiss_fftr_state, void (*)(void*)> transform_;
  std::array<float, windowSize> window_{};
  std::array<Band, audioLevelBars> bands_{};
};

class AudioLevelMeter {
 public:
  explicit AudioLevelMeter(double sampleRate) : spectrum_(sampleRate) {}

  // Interleaved samples whose first frame is the player's `firstFrame`. A gap starts a new window.
  void append(std::span<const float> samples, int channels, std::int64_t firstFrame);
  // Nothing when no analysis lies shortly before the frame.
  [[nodiscard]] std::optional<AudioLevels> levels(std::int64_t frame, float gain) const;
  void prune(std::int64_t playedThrough);
  void reset();

 private:
  struct Analysis {
    std::int64_t centreFrame;
    AudioLevels levels;
  };

  [[nodiscard]] std::deque<Analysis>::const_iterator firstAfter(std::int64_t frame) const;

  AudioSpectrum spectrum_;
  std::vector<float> history_;  // mono
  std::int64_t historyStart_ = 0;
  std::deque<Analysis> timeline_;
};

}  // namespace qlm
