// Plays the sound of one medium through one player of the engine, as the audio sink directs. It
// stays on the engine's thread.
#pragma once

#include <filesystem>

#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_reader.h"
#include "render/audio/audio_clock.h"
#include "render/audio/audio_gate.h"
#include "render/audio/audio_level_meter.h"

namespace qlm {

class AudioVoice {
 public:
  // Throws MediaError for a file without sound that can be played.
  AudioVoice(std::uint64_t resource, const std::filesystem::path& file, AudioEngine& engine);

  [[nodiscard]] std::optional<std::uint64_t> mediaDurationNs() const { return reader_.durationNs(); }

  // Starts over so that, `leadNs` from now or at the moment the cue tells of if that is later, the
  // listener hears what the cue wants then.
  void restart(const QlmVideoCue& cue, std::uint64_t leadNs);
  // Keeps half a second scheduled, going round the cue's loop or stopping at its out point.
  void refill(const QlmVideoCue& cue);
  // Each call moves the gain along a 20 ms ramp towards the value.
  void setGain(float gain);
  // Stops the player once repeated calls have ramped it to silence.
  void fadeOutAndPause();
  void prunePlayed();

  // Nothing unless started.
  [[nodiscard]] std::optional<AudioGate::Rendered> rendered();
  // Whether all the sound there is before the position has been scheduled, and none follows it.
  [[nodiscard]] bool hasRunOutAt(std::uint64_t positionNs) const;
  [[nodiscard]] std::optional<AudioLevels> currentLevels() const;
  [[nodiscard]] std::uint64_t scheduledAheadNs() const;
  [[nodiscard]] float currentGain() const { return currentGain_; }
  [[nodiscard]] bool isPlaying() const { return player_.isPlaying(); }

 private:
  void seek(std::uint64_t ns);
  // False when there is nothing more before the cue's out point.
  bool scheduleNextBuffer(const QlmVideoCue& cue);
  [[nodiscard]] std::optional<AudioBuffer> read();
  [[nodiscard]] std::int64_t playedFrames() const;

  const std::uint64_t resource_;
  AudioReader reader_;
  AudioPlayer player_;
  AudioClock clock_;
  AudioLevelMeter meter_{audioSampleRate};
  std::uint64_t readPositionNs_ = 0;
  bool isExhausted_ = false;
  std::optional<std::uint64_t> startNs_;  // until the start has been heard

  float currentGain_ = 0;
  float rampFrom_ = 0;
  float rampTarget_ = 0;
  std::uint64_t rampStartedNs_ = 0;
};

}  // namespace qlm
