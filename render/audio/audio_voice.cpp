/*
 * Keeps one medium's reader, player, clock and level meter in step. A restart clears them, seeks
 * to what the cue wants at the start time, queues sound and only then sets the player going; after
 * that, repeated refill and setGain calls keep the queue filled and move the volume. The player's
 * frame count is the common scale: the clock maps it to media positions and the meter to levels,
 * so both must be reset together with the player.
 */
#include "render/audio/audio_voice.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "platform/log.h"
#include "render/audio/audio_trace.h"
#include "render/video/playhead.h"

namespace qlm {
namespace {

using qlm_base::now_ns;

constexpr std::uint64_t scheduleAheadNs = 500'000'000;
constexpr double gainRampNs = 20'000'000;
constexpr std::size_t silenceFrames = 4096;

}  // namespace

AudioVoice::AudioVoice(std::uint64_t resource, const std::filesystem::path& file, AudioEngine& engine)
    : resource_(resource), reader_(file), player_(engine) {}

void AudioVoice::restart(const QlmVideoCue& cue, std::uint64_t leadNs) {
  player_.stop();
  clock_.reset();
  meter_.reset();
  // rampTarget_ keeps its old value. If the next setGain asks for that same value it starts no new
  // ramp, so the start point and time set here are what make it fade in from silence.
  currentGain_ = rampFrom_ = 0;
  rampStartedNs_ = now_ns();
  player_.setVolume(0);

  // Not before the moment that the cue tells of, before which its playhead reads as standing still.
  startNs_ = std::max(now_ns() + leadNs, cue.as_of_ns);
  seek(Playhead::targetPosition(cue, *startNs_));
  refill(cue);
  player_.playAt(*startNs_);
}

void AudioVoice::seek(std::uint64_t ns) {
  reader_.seek(ns);
  readPositionNs_ = ns;
  isExhausted_ = false;
}

void AudioVoice::refill(const QlmVideoCue& cue) {
  const std::int64_t wantedFrames = playedFrames() + framesIn(scheduleAheadNs);
  // Set by a rewind and cleared by any buffer that follows. A short loop may thus go round several
  // times in one refill, while an in point that yields nothing ends the loop instead of repeating
  // for ever.
  bool hasJustRewound = false;
  while (player_.scheduledFrames() < wantedFrames) {
    if (scheduleNextBuffer(cue)) {
      hasJustRewound = false;
    } else if (cue.looping && !std::exchange(hasJustRewound, true)) {
      seek(cue.in_point_ns);
    } else {
      if (cue.looping && !isExhausted_) {
        logError("audio refill gave up for resource {}: in_point {} produced no media", resource_,
                 cue.in_point_ns);
      }
      isExhausted_ = true;
      return;
    }
  }
}

std::optional<AudioBuffer> AudioVoice::read() {
  try {
    return reader_.next();
  } catch (const MediaError& error) {
    if (!isExhausted_) logError("audio reader at {}: {}", readPositionNs_, error.what());
    return std::nullopt;
  }
}

bool AudioVoice::scheduleNextBuffer(const QlmVideoCue& cue) {
  // An out point that is not after the in point means no limit.
  const std::uint64_t limitNs = cue.out_point_ns > cue.in_point_ns ? cue.out_point_ns : UINT64_MAX;
  const std::int64_t room =
      framesIn(qlm_base::saturating_cast<std::int64_t>(qlm_base::saturating_sub(limitNs, readPositionNs_)));
  if (room == 0) return false;

  std::optional<AudioBuffer> buffer = read();
  if (!buffer) {
    if (Playhead::loopSpan(cue) == 0) return false;
    // A soundtrack shorter than its pictures waits for them to come round.
    buffer = AudioBuffer{readPositionNs_, audioChannels, std::vector<float>(silenceFrames * audioChannels)};
  }
  // With the out point at 2 s and reading at 1.9 s, a buffer of 150 ms is cut to 100 ms.
  const std::int64_t frames = std::min(buffer->frames(), room);
  buffer->samples.resize(frames * audioChannels);

  // The clock and the meter need the frame at which this buffer begins, so both are told before
  // schedule adds it to the count and takes the samples.
  clock_.scheduled(buffer->ptsNs, player_.scheduledFrames(), frames);
  meter_.append(buffer->samples, audioChannels, player_.scheduledFrames());
  player_.schedule(std::move(buffer->samples));
  // Landing exactly on the limit leaves no room for the next call, however frames round to
  // nanoseconds.
  readPositionNs_ = frames == room ? limitNs : buffer->ptsNs + nanosecondsOf(frames);
  isExhausted_ = false;
  return true;
}

void AudioVoice::setGain(float gain) {
  const std::uint64_t now = now_ns();
  if (gain != rampTarget_) {
    // A new target starts from the gain reached so far, so a change in mid-ramp makes no jump.
    // Going from 0 to 0.8, a call after 5 ms sets 0.2.
    rampFrom_ = currentGain_;
    rampTarget_ = gain;
    rampStartedNs_ = now;
  }
  const double progress = std::min(static_cast<double>(now - rampStartedNs_) / gainRampNs, 1.0);
  currentGain_ = std::lerp(rampFrom_, rampTarget_, static_cast<float>(progress));
  player_.setVolume(currentGain_);
}

void AudioVoice::fadeOutAndPause() {
  // The player is given one more pass to finish its own smoothing.
  if (currentGain_ <= 0 && rampTarget_ <= 0) player_.stop();
  setGain(0);
}

void AudioVoice::prunePlayed() {
  const std::int64_t played = playedFrames();
  clock_.prune(played);
  meter_.prune(played);
}

std::int64_t AudioVoice::playedFrames() const {
  const auto position = player_.position();
  return position ? std::max<std::int64_t>(position->frame, 0) : 0;
}

std::optional<AudioGate::Rendered> AudioVoice::rendered() {
  const auto position = player_.position();
  const auto ptsNs = position ? clock_.mediaPosition(position->frame) : std::nullopt;
  if (!ptsNs) return std::nullopt;

  const std::uint64_t firstHeardNs = position->heardAtNs - nanosecondsOf(position->frame);
  // Before the start, the position is paired with the moment when frame 0 will be heard, and
  // startNs_ is kept for the trace.
  if (position->frame < 0) return AudioGate::Rendered{*ptsNs, firstHeardNs};
  if (const auto startNs = std::exchange(startNs_, std::nullopt)) {
    AudioTrace::write("birth resource={} residual_us={}", resource_,
                      Playhead::signedDrift(firstHeardNs, *startNs) / 1000);
  }
  return AudioGate::Rendered{*ptsNs, position->heardAtNs};
}

bool AudioVoice::hasRunOutAt(std::uint64_t positionNs) const {
  // If reading ended at 10 s, positions from 9.94 s onwards count as run out.
  return isExhausted_ && Playhead::signedDrift(positionNs, readPositionNs_) >= -AudioGate::resyncToleranceNs;
}

std::optional<AudioLevels> AudioVoice::currentLevels() const {
  if (!isPlaying() || currentGain_ <= 0) return std::nullopt;
  return meter_.levels(playedFrames(), currentGain_);
}

std::uint64_t AudioVoice::scheduledAheadNs() const {
  return nanosecondsOf(std::max<std::int64_t>(player_.scheduledFrames() - playedFrames(), 0));
}

}  // namespace qlm
