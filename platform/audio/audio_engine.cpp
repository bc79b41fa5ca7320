/*
 * Keeps a device running and adds the players' buffers together whenever it asks for sound. Frames
 * are counted on the device's own clock, and a player's `origin_` ties its frame 0 to one of them.
 * The owner's thread schedules, starts and stops, while the device's thread runs `mix`; `mutex_`
 * stands between them. A new device starts a new clock, so replacing one clears every origin, and
 * players have to be started again with `playAt`.
 */
#include "platform/audio/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/clock.h"
#include "platform/audio/audio_format.h"
#include "platform/log.h"

namespace qlm {
namespace {

constexpr std::uint64_t retryIntervalNs = 2'000'000'000;
// A change of volume is spread over 5 ms, so that it does not click.
constexpr float volumeStepPerFrame = 1.0F / framesIn(5'000'000);

std::int64_t frameCount(std::span<const float> samples) { return std::ssize(samples) / audioChannels; }

}  // namespace

bool AudioEngine::maintainDevice() {
  const std::uint64_t now = qlm_base::now_ns();
  // With no device, one is opened at once. A real one is kept until it fails; a silent one is kept
  // for 2 s between attempts to find a real one.
  if (device_ && !(isSilent_ ? now - lastAttemptNs_ >= retryIntervalNs : device_->hasFailed())) return false;
  lastAttemptNs_ = now;

  const AudioDevice* before = device_.get();
  replaceDevice();
  // The new device is made while the old one still exists, so their addresses differ. A retry that
  // fails keeps the silent device and gives false.
  return device_.get() != before;
}

// A device asks for sound before it is known to have opened, so each counts its own frames and is
// given silence until it has been adopted.
void AudioEngine::replaceDevice() {
  const int generation = generation_ + 1;
  // `open` and `silent` each get their own copy of this callback, so `mixed` starts at 0 for
  // either. It advances even while the device gets silence, to stay level with the device's clock.
  const auto render = [this, generation, mixed = std::int64_t{0}](std::span<float> samples) mutable {
    std::ranges::fill(samples, 0.0F);
    const std::scoped_lock lock(mutex_);
    if (generation == generation_) mix(samples, mixed);
    mixed += frameCount(samples);
  };

  auto opened = AudioDevice::open(render);
  // The silent device already runs, so it stays, its players play on and the failure is not logged
  // again.
  if (!opened && isSilent_) return;
  if (!opened)
    logError("audio engine did not start: {}; playing silently until there is one", opened.error());
  isSilent_ = !opened;
  // This destroys the old device, which may wait for a callback that wants `mutex_`, so the lock
  // is taken only afterwards.
  device_ = opened ? std::move(*opened) : AudioDevice::silent(render);

  const std::scoped_lock lock(mutex_);
  generation_ = generation;
  framesMixed_ = 0;
  for (AudioPlayer* player : players_) player->origin_.reset();
}

void AudioEngine::stop() {
  device_.reset();
  // If this stayed true, a failed opening later would return early from `replaceDevice` and leave
  // no device at all.
  isSilent_ = false;
  for (AudioPlayer* player : players_) player->stop();
}

std::uint64_t AudioEngine::latencyNs() const {
  const auto heard = device_ ? device_->framesHeard() : std::nullopt;
  if (!heard) return 0;
  const std::scoped_lock lock(mutex_);
  // With 9600 frames mixed and 7200 heard, 2400 are on their way, which is 50 ms. The clock can
  // run ahead of the mixer, hence the floor of 0.
  return nanosecondsOf(std::max<std::int64_t>(framesMixed_ - *heard, 0));
}

std::uint64_t AudioEngine::quantumNs() const { return device_ ? nanosecondsOf(device_->quantumFrames()) : 0; }

std::optional<std::string> AudioEngine::deviceName() const {
  return device_ ? device_->name() : std::nullopt;
}

AudioEngine::Pulled AudioEngine::takePulled() {
  const std::scoped_lock lock(mutex_);
  return std::exchange(pulled_, {});
}

// Called with `mutex_` held. The peak is taken after clamping, so it never exceeds 1.
void AudioEngine::mix(std::span<float> samples, std::int64_t firstFrame) {
  for (AudioPlayer* player : players_) player->mixInto(samples, firstFrame);
  for (float& sample : samples) {
    sample = std::clamp(sample, -1.0F, 1.0F);
    pulled_.peak = std::max(pulled_.peak, std::abs(sample));
  }
  pulled_.frames += frameCount(samples);
  framesMixed_ = firstFrame + frameCount(samples);
}

AudioPlayer::AudioPlayer(AudioEngine& engine) : engine_(engine) {
  const std::scoped_lock lock(engine_.mutex_);
  engine_.players_.push_back(this);
}

AudioPlayer::~AudioPlayer() {
  const std::scoped_lock lock(engine_.mutex_);
  std::erase(engine_.players_, this);
}

void AudioPlayer::schedule(std::vector<float> samples) {
  // The old total becomes this buffer's first frame: two buffers of 4800 frames start at 0 and
  // 4800.
  const std::int64_t firstFrame = std::exchange(scheduledFrames_, scheduledFrames_ + frameCount(samples));
  const std::scoped_lock lock(engine_.mutex_);
  // Spent buffers are freed here, because the device's thread must not.
  while (origin_ && !buffers_.empty() &&
         *origin_ + buffers_.front().firstFrame + frameCount(buffers_.front().samples) <=
             engine_.framesMixed_) {
    buffers_.pop_front();
  }
  buffers_.push_back({firstFrame, std::move(samples)});
}

void AudioPlayer::playAt(std::uint64_t heardAtNs) {
  const auto heard = engine_.device_ ? engine_.device_->framesHeard() : std::nullopt;
  if (!heard) return;
  // The unsigned difference wraps for an instant in the past, and the cast turns it into a
  // negative wait.
  const auto waitNs = static_cast<std::int64_t>(heardAtNs - qlm_base::now_ns());
  const std::scoped_lock lock(engine_.mutex_);
  // With 96000 frames heard and 50 ms to wait, frame 0 falls on device frame 98400. If the mixer
  // is already past that, the opening frames are skipped.
  origin_ = *heard + framesIn(waitNs);
}

void AudioPlayer::stop() {
  scheduledFrames_ = 0;
  const std::scoped_lock lock(engine_.mutex_);
  buffers_.clear();
  origin_.reset();
  // The next start fades in from silence; `volume_` is kept.
  mixedVolume_ = 0;
}

void AudioPlayer::setVolume(float volume) {
  const std::scoped_lock lock(engine_.mutex_);
  volume_ = volume;
}

std::optional<AudioPlayer::Position> AudioPlayer::position() const {
  // An origin exists only while there is a device, so the pointer needs no check. It is written
  // only on the owner's thread, so reading it here needs no lock.
  const auto heard = origin_ ? engine_.device_->framesHeard() : std::nullopt;
  if (!heard) return std::nullopt;
  return Position{*heard - *origin_, qlm_base::now_ns()};
}

void AudioPlayer::mixInto(std::span<float> samples, std::int64_t deviceFrame) {
  if (!origin_) return;
  // The request in the player's own frames. With the origin at 1000, a request for 512 frames from
  // 900 covers -100 to 412, so frame 0 lands 100 frames in.
  const std::int64_t first = deviceFrame - *origin_;
  const std::int64_t end = first + frameCount(samples);
  for (const Buffer& buffer : buffers_) {
    if (buffer.firstFrame >= end) break;
    const std::int64_t last = std::min(end, buffer.firstFrame + frameCount(buffer.samples));
    for (std::int64_t frame = std::max(first, buffer.firstFrame); frame < last; ++frame) {
      // One frame moves the volume by at most 1/240: from 0 to 1 takes 240 frames, a change of 0.5
      // takes 120.
      mixedVolume_ += std::clamp(volume_ - mixedVolume_, -volumeStepPerFrame, volumeStepPerFrame);
      for (int channel = 0; channel < audioChannels; ++channel) {
        samples[(frame - first) * audioChannels + channel] +=
            mixedVolume_ * buffer.samples[(frame - buffer.firstFrame) * audioChannels + channel];
      }
    }
  }
}

}  // namespace qlm
