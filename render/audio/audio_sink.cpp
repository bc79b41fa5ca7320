/*
 * Runs the feed thread that turns the outputs' newest cues into sound and bar levels. Callers
 * change the shared outputs under the lock and ask for a pass; the feed thread copies them,
 * releases the lock, lets the voice pool work on the copy, writes the levels to the mailboxes and
 * then stores the reports for readers. Changes that arrive during a pass are merged into the next
 * one.
 */
#include "render/audio/audio_sink.h"

#include "core/qlm-base/clock.h"
#include "core/qlm-base/threads/thread.h"
#include "platform/log.h"
#include "render/audio/audio_trace.h"

namespace qlm {

AudioSink::AudioSink(AudioFileLookup fileOf)
    : feed_(qlm_base::start_thread("mg.audio.feed",
                                   [this, fileOf = std::move(fileOf)](const std::stop_token& stop) {
                                     feed(stop, fileOf);
                                     engine_.stop();
                                   })) {}

template <class Change>
void AudioSink::changeOutputs(Change change) {
  shared_.with([&](Shared& shared) {
    change(shared.outputs);
    shared.needsPass = true;
  });
  passWanted_.notify_one();
}

void AudioSink::outputOpened(std::uint8_t slot, std::shared_ptr<AudioLevelMailbox> levels) {
  Output output{{slot}, std::move(levels)};
  // Reserved here, outside the lock, so that publish can assign up to this many cues without
  // allocating.
  output.audio.cues.reserve(QLM_MAX_FRAME_VIDEOS);
  changeOutputs([&](Outputs& outputs) { outputs.insert_or_assign(slot, std::move(output)); });
}

void AudioSink::outputClosed(std::uint8_t slot) {
  changeOutputs([&](Outputs& outputs) { outputs.erase(slot); });
}

void AudioSink::publish(std::uint8_t slot, std::span<const QlmVideoCue> cues, bool audio) {
  changeOutputs([&](Outputs& outputs) {
    const auto output = outputs.find(slot);
    if (output == outputs.end()) return;
    output->second.audio.audioEnabled = audio;
    output->second.audio.cues.assign(cues.begin(), cues.end());
  });
}

void AudioSink::stop() {
  // Assigning an empty thread requests a stop and joins, so no pass can store reports after the
  // state is cleared below. Called on the feed thread, this would wait for itself.
  feed_ = {};
  shared_.exchange({});
}

bool AudioSink::audioIsOn(std::uint8_t slot) const {
  const auto shared = shared_.lock();
  const auto output = shared->outputs.find(slot);
  return output != shared->outputs.end() && output->second.audio.audioEnabled;
}

std::optional<AudioEngine::Pulled> AudioSink::takePulled() {
  if (!AudioTrace::enabled()) return std::nullopt;
  return engine_.takePulled();
}

void AudioSink::feed(const std::stop_token& stop, AudioFileLookup fileOf) {
  VoicePool voices(engine_, std::move(fileOf));
  Outputs outputs;
  while (!stop.stop_requested()) {
    {
      auto shared = shared_.lock();
      // False only when a stop is requested with no pass pending.
      if (!passWanted_.wait(shared.unique_lock(), stop, [&] { return shared->needsPass; })) return;
      shared->needsPass = false;
      // The copy lets files be read without holding up publishers, and keeps a mailbox alive if
      // its output closes during the pass.
      outputs = shared->outputs;
    }
    // An exception that left the thread function would end the process; here it costs one pass.
    try {
      reconcile(voices, outputs);
    } catch (const std::exception& error) {
      logError("audio pass failed: {}", error.what());
    }
  }
}

void AudioSink::reconcile(VoicePool& voices, const Outputs& outputs) {
  std::vector<AudioGate::OutputAudio> audio;
  for (const auto& [slot, output] : outputs) audio.push_back(output.audio);
  voices.reconcile(AudioGate::owners(audio));
  publishLevels(voices, outputs);

  const auto shared = shared_.lock();
  shared->reports = voices.reports();
  shared->deviceName = voices.deviceName();
}

void AudioSink::publishLevels(const VoicePool& voices, const Outputs& outputs) {
  const std::uint64_t now = qlm_base::now_ns();
  // The first pass has no earlier time, so it counts as zero seconds and moves no bar.
  const double elapsedSeconds = static_cast<double>(now - levelsSteppedAtNs_.value_or(now)) / 1e9;
  levelsSteppedAtNs_ = now;

  std::erase_if(smoothers_, [&](const auto& entry) { return !outputs.contains(entry.first); });
  for (const auto& [slot, output] : outputs) {
    if (!output.levels) continue;
    AudioLevelSmoother& smoother = smoothers_[slot];
    // Levels are looked up by resource, so an output with its audio off still shows bars for a
    // medium that another output sounds.
    smoother.step(voices.levelsOf(output.audio.cues), elapsedSeconds);
    output.levels->write(smoother.levels);
  }
}

}  // namespace qlm
