/*
 * Matches voices to the media that have an owner, then drives each one towards its cue. A pass
 * drops voices without an owner, tries to open those that are lacking, makes sure that the engine
 * runs, and for each voice compares what is heard with the cue to play, restart or fade it. The
 * outcome goes into the voice's report, which the sink collects after the pass along with the
 * levels. If the engine is not running, the voices are left as they are until a later pass.
 */
#include "render/audio/voice_pool.h"

#include <algorithm>

#include "core/qlm-base/clock.h"
#include "platform/log.h"
#include "render/audio/audio_trace.h"
#include "render/video/playhead.h"

namespace qlm {
namespace {

using Decision = AudioGate::VoiceDecision;

// Added to two device quanta: a quantum of 10 ms gives a lead of 30 ms.
constexpr std::uint64_t startMarginNs = 10'000'000;

template <class T>
std::string orNil(const std::optional<T>& value, T divisor = 1) {
  return value ? std::to_string(*value / divisor) : "nil";
}

}  // namespace

void VoicePool::reconcile(const std::map<std::uint64_t, AudioGate::Owner>& owners) {
  std::erase_if(voices_, [&](const auto& entry) { return !owners.contains(entry.first); });
  for (const auto& [resource, owner] : owners) {
    reportDuplicate(resource, owner);
    // A resource whose file is not there yet gets no voice, so it is asked for again on the next
    // pass.
    if (!voices_.contains(resource)) open(resource);
  }
  if (voices_.empty() || !prepareEngine()) return;
  for (auto& [resource, entry] : voices_) {
    // The lookup cannot fail, since voices without an owner were erased above and new ones are
    // opened only for owners.
    drive(entry, Playhead::loopingToMediaEnd(owners.at(resource).cue, entry.voice->mediaDurationNs()));
  }
}

void VoicePool::reportDuplicate(std::uint64_t resource, const AudioGate::Owner& owner) {
  if (!owner.isDuplicated) {
    // Forgetting the resource lets a later duplication be logged again, while an ongoing one is
    // logged once and not on every pass.
    loggedDuplicate_.erase(resource);
  } else if (loggedDuplicate_.insert(resource).second) {
    logInfo("resource {} is on more than one audio-enabled output; sounding from slot {} only", resource,
            owner.slot);
  }
}

void VoicePool::open(std::uint64_t resource) {
  const auto file = fileOf_(resource);
  if (!file || silentFiles_.contains(*file)) return;
  try {
    voices_.emplace(resource, Entry{std::make_unique<AudioVoice>(resource, *file, engine_), {resource}});
  } catch (const MediaError& error) {
    if (error.kind() == MediaError::Kind::missing) logError("audio: file does not exist: {}", file->string());
    logInfo("no audio track in {}; not asked again this session", file->string());
    // Remembered by path and not by resource, so the resource gets another try if its lookup later
    // returns a different file.
    silentFiles_.insert(*file);
  }
}

bool VoicePool::prepareEngine() {
  if (engine_.maintainDevice()) {
    deviceName_ = engine_.deviceName();
    // Each newly opened device has its latency traced once, when the engine is next found running.
    hasTracedLatency_ = false;
    if (++devicesOpened_ > 1)
      logInfo("audio device changed; engine restarted with {} voice(s)", voices_.size());
  }
  if (!engine_.isRunning()) return false;
  if (!std::exchange(hasTracedLatency_, true)) {
    AudioTrace::write("latency presentation={}us quantum={}us lead={}us", engine_.latencyNs() / 1000,
                      engine_.quantumNs() / 1000, startLeadNs() / 1000);
  }
  return true;
}

// Long enough for the device not to have asked for the first frame by the time it is scheduled.
std::uint64_t VoicePool::startLeadNs() const { return 2 * engine_.quantumNs() + startMarginNs; }

void VoicePool::drive(Entry& entry, const QlmVideoCue& cue) {
  AudioVoice& voice = *entry.voice;
  VoiceReport& report = entry.report;
  voice.prunePlayed();
  const auto rendered = voice.rendered();
  const std::uint64_t now = qlm_base::now_ns();

  Decision decision = AudioGate::decide(cue, rendered);
  // The decision's gain is kept, so the rest of the queue plays out at the right volume. Drift is
  // not recorded here, as it would only grow once the cue has passed the end of the sound.
  if (decision.kind == Decision::Kind::resync && voice.hasRunOutAt(Playhead::targetPosition(cue, now))) {
    decision.kind = Decision::Kind::play;  // Starting over would only find the end again.
  } else if (rendered && decision.kind != Decision::Kind::pause) {
    report.driftNs = AudioGate::driftNs(cue, *rendered);
    report.worstAbsDriftNs =
        std::max<std::uint64_t>(report.worstAbsDriftNs.value_or(0), std::abs(*report.driftNs));
  }
  report.positionNs = rendered ? std::optional(rendered->ptsNs) : std::nullopt;

  if (AudioTrace::enabled()) {
    AudioTrace::write(
        "drive resource={} now={} rendered_at={} rendered={} drift_us={} ahead_ms={} playing={} decision={} "
        "resyncs={}",
        report.resource, now, rendered ? rendered->heardAtNs : now, orNil(report.positionNs),
        orNil<std::int64_t>(report.driftNs, 1000), voice.scheduledAheadNs() / 1'000'000, voice.isPlaying(),
        decision.text(), report.resyncs);
  }
  act(entry, cue, decision);
  report.gain = voice.currentGain();
  report.playing = voice.isPlaying();
}

void VoicePool::act(Entry& entry, const QlmVideoCue& cue, const Decision& decision) {
  AudioVoice& voice = *entry.voice;
  switch (decision.kind) {
    case Decision::Kind::pause:
      // This branch runs on each pass while the cue is silent, so the flag limits the message to
      // one for as long as the voice is kept.
      if (cue.playing && !std::exchange(entry.hasLoggedRate, true)) {
        logInfo(
            "resource {} plays at rate {:f}; audio is silent because this backend has no time-stretch unit",
            cue.resource, cue.rate);
      }
      return voice.fadeOutAndPause();
    case Decision::Kind::resync:
      // The start is the moment of hearing, so the device's latency is added to the lead: 30 ms of
      // lead and 15 ms of latency start the sound 45 ms from now.
      voice.restart(cue, startLeadNs() + engine_.latencyNs());
      // The drift that led to the restart stays visible, and a first start, which has none,
      // reports 0.
      entry.report.driftNs = entry.report.driftNs.value_or(0);
      entry.report.worstAbsDriftNs = 0;
      ++entry.report.resyncs;
      return voice.setGain(decision.gain);
    case Decision::Kind::play: voice.setGain(decision.gain); return voice.refill(cue);
  }
}

AudioLevels VoicePool::levelsOf(std::span<const QlmVideoCue> cues) const {
  AudioLevels loudest{};
  for (const QlmVideoCue& cue : cues) {
    const auto entry = voices_.find(cue.resource);
    if (const auto levels = entry != voices_.end() ? entry->second.voice->currentLevels() : std::nullopt) {
      // Taking the louder value instead of a sum keeps each bar within 0 to 1, and a medium that
      // is cued twice counts once.
      std::ranges::transform(loudest, *levels, loudest.begin(), std::ranges::max);
    }
  }
  return loudest;
}

std::vector<VoiceReport> VoicePool::reports() const {
  std::vector<VoiceReport> reports;
  for (const auto& [resource, entry] : voices_) reports.push_back(entry.report);
  return reports;
}

}  // namespace qlm
