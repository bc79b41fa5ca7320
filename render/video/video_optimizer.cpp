/*
 * Re-encodes a video into a new file with limited size, frame rate and bitrates, copying its sound
 * alongside. Pictures are pulled one at a time from the reader, thinned to the chosen rate and
 * written, each followed by the sound up to the next picture. Errors become an outcome instead of
 * leaving as exceptions, and a failed or cancelled run leaves no partial copy. The job is polled
 * between pictures and between sound buffers.
 */
#include "render/video/video_optimizer.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"
#include "platform/audio/audio_reader.h"
#include "platform/video/video_reader.h"
#include "platform/video/video_writer.h"

namespace qlm::VideoOptimizer {
namespace {

using qlm_base::saturating_cast;
using Picture = std::shared_ptr<const VideoPicture>;

constexpr std::uint64_t defaultKeyframeIntervalMs = 1000;
constexpr std::uint64_t defaultVideoBitrate = 20'000'000;
constexpr std::uint64_t defaultAudioBitrate = 192'000;

std::uint64_t orDefault(std::uint64_t value, std::uint64_t fallback) { return value != 0 ? value : fallback; }

// The size to store, which for a turned video is not the upright one.
QSize storageSize(const VideoInfo& source, const Target& target) {
  QSize size = source.storedSize;
  if (target.width != 0 && target.height != 0) {
    size = {saturating_cast<int>(target.width), saturating_cast<int>(target.height)};
    // The target is given upright: 1080 x 1920 for a film with one quarter turn is stored as 1920
    // x 1080.
    if (source.quarterTurns % 2 != 0) size.transpose();
  }
  // Clearing the lowest bit makes both sides even, 1081 becoming 1080, and neither side falls
  // below 2.
  return QSize(size.width() & ~1, size.height() & ~1).expandedTo({2, 2});
}

double chosenRate(const VideoInfo& source, const Target& target) {
  // Written as a negation so that NaN also counts as unset. Below, a target above the source's
  // rate is cut to it, so no pictures are invented.
  if (!(target.frameRate > 0)) return source.frameRate;
  return source.frameRate > 0 ? std::min<double>(target.frameRate, source.frameRate) : target.frameRate;
}

// The source's pictures, less those that come too soon for the chosen rate.
class ThinnedPictures {
 public:
  ThinnedPictures(VideoReader& reader, double rate) : reader_(reader) {
    constexpr double negligibleExcess = 0.5;
    constexpr double slackSeconds = 0.002;
    // From 60 to 30 a second the spacing is 33.3 - 2 = 31.3 ms: after a picture at 0, the one at
    // 16.7 is skipped and the one at 33.3 kept despite small timing errors. A source at 30 with a
    // target of 29.97 is not thinned at all.
    if (rate > 0 && reader.info().frameRate - rate > negligibleExcess) {
      spacingNs_ = saturating_cast<std::uint64_t>((1 / rate - slackSeconds) * 1e9);
    }
  }

  Picture next() {
    Picture picture = reader_.next();
    while (picture && spacingNs_ > 0 && picture->ptsNs < nextAllowedNs_) picture = reader_.next();
    // Counted from the picture just kept, not from a fixed grid.
    if (picture) nextAllowedNs_ = qlm_base::saturating_add(picture->ptsNs, spacingNs_);
    return picture;
  }

 private:
  VideoReader& reader_;
  std::uint64_t spacingNs_ = 0;
  std::uint64_t nextAllowedNs_ = 0;
};

// The source's sound. One that cannot be read makes a silent copy, not a failure.
class Soundtrack {
 public:
  explicit Soundtrack(const std::filesystem::path& source) {
    try {
      reader_.emplace(source, AudioReader::Layout::keepMono);
      // The first buffer is read at once because the writer must know the channel count when it is
      // made. If this throws, nothing is upcoming and the count is 0.
      upcoming_ = reader_->next();
    } catch (const MediaError&) {
      reader_.reset();
    }
  }

  int channels() const { return upcoming_ ? upcoming_->channels : 0; }

  // Keeps the sound level with the pictures, so that neither piles up inside the writer.
  void copyUntil(std::uint64_t ns, VideoWriter& writer, const Job& job) {
    // The first buffer that starts at or after the limit stays in upcoming_ for the next call.
    for (; writer.hasSound() && upcoming_ && upcoming_->ptsNs < ns && !job.isCancelled();
         upcoming_ = reader_->next()) {
      writer.append(*upcoming_);
    }
  }

 private:
  std::optional<AudioReader> reader_;
  std::optional<AudioBuffer> upcoming_;
};

void run(const std::filesystem::path& source, const std::filesystem::path& destination, const Target& target,
         const Job& job, const std::function<void(double)>& progress) {
  VideoReader reader(source);
  const VideoInfo& info = reader.info();
  const double rate = chosenRate(info, target);
  ThinnedPictures pictures(reader, rate);
  // Fetched before the writer exists, as the writer's colour matrix comes from it.
  Picture picture = pictures.next();
  if (!picture) throw MediaError(MediaError::Kind::undecodable, "can't read the video track");

  Soundtrack sound(source);
  VideoWriter writer(
      destination,
      {.storedSize = storageSize(info, target),
       .quarterTurns = info.quarterTurns,
       .matrix = picture->matrix,
       .frameRate = rate,
       .videoBitrate = saturating_cast<std::int64_t>(orDefault(target.videoBitrate, defaultVideoBitrate)),
       .keyframeIntervalNs = orDefault(target.keyframeIntervalMs, defaultKeyframeIntervalMs) * 1'000'000,
       .keyframeIntervalFrames = target.keyframeIntervalFrames,
       .audioChannels = sound.channels(),
       .audioBitrate = saturating_cast<std::int64_t>(orDefault(target.audioBitrate, defaultAudioBitrate))});

  std::optional<std::uint64_t> reported;
  while (picture && !job.isCancelled()) {
    // Looking one picture ahead gives each its end time, so a picture also covers the time of
    // those skipped after it.
    Picture following = pictures.next();
    const std::uint64_t untilNs = following ? following->ptsNs : picture->ptsNs + picture->durationNs;
    writer.append(*picture, untilNs);
    // After the last picture the limit is lifted and the rest of the sound follows.
    sound.copyUntil(following ? untilNs : UINT64_MAX, writer, job);
    if (info.durationNs) {
      const std::uint64_t percent = std::min(picture->ptsNs, *info.durationNs) * 100 / *info.durationNs;
      // An empty optional compares less than any number, so 0 percent is reported too, and
      // afterwards only a higher percentage is.
      if (reported < percent) progress(static_cast<double>(reported.emplace(percent)) / 100);
    }
    picture = std::move(following);
  }
  if (!job.isCancelled()) writer.finish();
}

Outcome outcomeOf(const std::function<void()>& work, const Job& job) {
  Outcome outcome;
  try {
    work();
  } catch (const MediaError& error) {
    const bool isMissing = error.kind() == MediaError::Kind::missing;
    outcome = {Outcome::Kind::failed, isMissing ? "the original isn't there" : error.what()};
  } catch (const std::exception& error) {
    outcome = {Outcome::Kind::failed, error.what()};
  }
  // Cancelling outranks both an error and a completed run, and encode then deletes the copy.
  return job.isCancelled() ? Outcome{Outcome::Kind::cancelled} : outcome;
}

}  // namespace

Outcome encode(const std::filesystem::path& source, const std::filesystem::path& destination,
               const Target& target, const Job& job, const std::function<void(double)>& progress) {
  std::error_code ignored;
  // Must come before the removal below, which would otherwise delete the original. When the
  // destination does not exist yet, this is false and the work goes on.
  if (std::filesystem::equivalent(source, destination, ignored)) {
    return {Outcome::Kind::failed, "the copy would replace the original"};
  }
  std::filesystem::remove(destination, ignored);

  const Outcome outcome = outcomeOf([&] { run(source, destination, target, job, progress); }, job);
  if (outcome.kind == Outcome::Kind::done) {
    progress(1.0);
  } else {
    std::filesystem::remove(destination, ignored);
  }
  return outcome;
}

}  // namespace qlm::VideoOptimizer
