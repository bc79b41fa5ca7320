// Plays the sound of the media that frames cue, in step with those cues, and feeds each output's
// level bars. One sink serves all the outputs of a host; any thread may call it. Files and the
// device are touched only by its own feed thread, which makes one pass for each `publish`, so a
// player of its own needs only to publish a cue a few dozen times a second.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <span>
#include <thread>

#include "core/qlm-base/guarded.h"
#include "render/audio/voice_pool.h"

namespace qlm {

class AudioSink {
 public:
  // `fileOf` is called on the feed thread.
  explicit AudioSink(AudioFileLookup fileOf);

  void outputOpened(std::uint8_t slot, std::shared_ptr<AudioLevelMailbox> levels = nullptr);
  void outputClosed(std::uint8_t slot);
  // The cues and the audio flag of an output's newest frame. Allocates nothing.
  void publish(std::uint8_t slot, std::span<const QlmVideoCue> cues, bool audio);
  // Silences the sink for good. For the owner's thread.
  void stop();

  [[nodiscard]] bool audioIsOn(std::uint8_t slot) const;
  // As of the last pass, by resource.
  [[nodiscard]] std::vector<VoiceReport> voiceReports() const { return shared_.lock()->reports; }
  [[nodiscard]] std::optional<std::string> outputDeviceName() const { return shared_.lock()->deviceName; }
  // What has left the mixer since the last call; nothing unless the audio trace is on.
  [[nodiscard]] std::optional<AudioEngine::Pulled> takePulled();

 private:
  struct Output {
    AudioGate::OutputAudio audio;
    std::shared_ptr<AudioLevelMailbox> levels;
  };
  using Outputs = std::map<std::uint8_t, Output>;

  struct Shared {
    Outputs outputs;
    bool needsPass = false;
    std::vector<VoiceReport> reports;
    std::optional<std::string> deviceName;
  };

  template <class Change>
  void changeOutputs(Change change);
  void feed(const std::stop_token& stop, AudioFileLookup fileOf);
  void reconcile(VoicePool& voices, const Outputs& outputs);
  void publishLevels(const VoicePool& voices, const Outputs& outputs);

  qlm_base::Guarded<Shared> shared_;
  std::condition_variable_any passWanted_;

  AudioEngine engine_;  // These three belong to the feed thread.
  std::map<std::uint8_t, AudioLevelSmoother> smoothers_;
  std::optional<std::uint64_t> levelsSteppedAtNs_;
  std::jthread feed_;
};

}  // namespace qlm
