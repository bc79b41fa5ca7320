// Mixes any number of players onto the sound device, each starting at an exact instant of the
// monotonic clock. The engine and its players belong to one thread, which is not the main one:
// opening a device blocks.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace qlm {

class AudioPlayer;

class AudioEngine {
 public:
  // What has left the mixer.
  struct Pulled {
    std::uint64_t frames = 0;
    float peak = 0;
  };

  // Opens a device when there is none, or the one there was has failed. Without a real one, a
  // silent one keeps the clock and a real one is looked for now and then. True when the device was
  // replaced, which stops every player. Call it regularly while there is something to play.
  bool maintainDevice();
  void stop();

  // Players can be started only once the device's clock runs.
  [[nodiscard]] bool isRunning() const { return device_ && device_->framesHeard(); }
  // From a frame's being mixed to its being heard.
  [[nodiscard]] std::uint64_t latencyNs() const;
  [[nodiscard]] std::uint64_t quantumNs() const;
  [[nodiscard]] std::optional<std::string> deviceName() const;
  // Since the last call. Any thread.
  Pulled takePulled();

 private:
  friend AudioPlayer;

  void replaceDevice();
  void mix(std::span<float> samples, std::int64_t firstFrame);

  mutable std::mutex mutex_;  // Guards the four members below and what each player shares with `mix`.
  std::vector<AudioPlayer*> players_;
  std::int64_t framesMixed_ = 0;
  int generation_ = 0;  // which device's requests are answered with sound
  Pulled pulled_;

  bool isSilent_ = false;
  std::uint64_t lastAttemptNs_ = 0;
  std::unique_ptr<AudioDevice> device_;
};

// Plays buffers back to back. Its frames are counted from 0 at each start; one that is scheduled
// after its moment has passed is skipped, so that those after it stay on time.
class AudioPlayer {
 public:
  // The frame that is reaching the listener, and when.
  struct Position {
    std::int64_t frame = 0;
    std::uint64_t heardAtNs = 0;
  };

  explicit AudioPlayer(AudioEngine& engine);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Interleaved stereo.
  void schedule(std::vector<float> samples);
  [[nodiscard]] std::int64_t scheduledFrames() const { return scheduledFrames_; }
  // Frame 0 will be heard at the instant. Does nothing while the engine is not running.
  void playAt(std::uint64_t heardAtNs);
  // Drops everything scheduled.
  void stop();
  void setVolume(float volume);

  [[nodiscard]] bool isPlaying() const { return origin_.has_value(); }
  // Nothing unless playing. The frame is negative until the start has been heard.
  [[nodiscard]] std::optional<Position> position() const;

 private:
  friend AudioEngine;

  struct Buffer {
    std::int64_t firstFrame;
    std::vector<float> samples;
  };

  void mixInto(std::span<float> samples, std::int64_t deviceFrame);

  AudioEngine& engine_;
  std::int64_t scheduledFrames_ = 0;
  std::deque<Buffer> buffers_;
  std::optional<std::int64_t> origin_;  // the device's frame that carries our frame 0
  float volume_ = 0;
  float mixedVolume_ = 0;
};

}  // namespace qlm
