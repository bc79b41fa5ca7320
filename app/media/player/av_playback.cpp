/*
 * Holds the playhead as an anchor, a position paired with a clock reading, and works out the
 * present position from the clock instead of adding up ticks. Loading queues an open on the
 * decoding thread; the facts that come back set the anchor again and ask for the first picture.
 * While the timer runs, ticks ask for pictures, keep the sound cued and tell the model of
 * progress, the out boundary and the end. The audio sink is given the same anchor, so picture and
 * sound follow one clock.
 */
#include "app/media/player/av_playback.h"

#include <algorithm>

#include "platform/audio/audio_reader.h"
#include "platform/clock_text.h"
#include "platform/strings.h"
#include "platform/video/media_error.h"
#include "platform/video/video_reader.h"
#include "render/audio/audio_sink.h"

namespace qlm {
namespace {

constexpr Seconds tickInterval{1.0 / 60};
// 100 ms. Progress goes out on the first tick at least this far beyond the last report, so not on
// every tick.
constexpr std::uint64_t reportIntervalNs = nsPerSecond / 10;
// The player is the only output of its sink, and its file the only resource.
constexpr std::uint8_t soundSlot = 0;
constexpr std::uint64_t soundResource = 1;

}  // namespace

// Used on the decoding thread only. It keeps the last file open, so that a player made again for
// the same file finds it ready, unless the file has changed since.
class MediaEditorAVPlayback::File {
 public:
  Facts open(const std::filesystem::path& path) {
    const Stamp stamp = stampOf(path);
    // Two unknown stamps compare equal, so `isKnown` is asked as well; without it a file whose
    // time or size cannot be read would pass as unchanged.
    if (opened_ && opened_->first == path && opened_->second == stamp && stamp.isKnown) return facts_;
    opened_.reset();
    video_.reset();
    facts_ = read(path);
    // A file that could not be read is remembered too, and is not tried again until its time or
    // size changes.
    opened_.emplace(path, stamp);
    return facts_;
  }

  QImage pictureAt(std::uint64_t ns, QSize toCover) {
    if (!video_) return {};
    try {
      // The smallest size that covers the area in the video's own shape: 1920×1080 asked to cover
      // 400×400 is decoded at 711×400.
      return video_->imageAt(ns, video_->info().uprightSize().scaled(toCover, Qt::KeepAspectRatioByExpanding));
    } catch (const MediaError&) {
      return {};
    }
  }

 private:
  // What tells a file from the one that stood at its path before.
  struct Stamp {
    bool isKnown = false;
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };

  static Stamp stampOf(const std::filesystem::path& path) {
    std::error_code failed;
    const auto written = std::filesystem::last_write_time(path, failed);
    if (failed) return {};
    const auto size = std::filesystem::file_size(path, failed);
    return failed ? Stamp() : Stamp{true, written, size};
  }

  Facts read(const std::filesystem::path& path) {
    try {
      const VideoInfo& info = video_.emplace(path).info();
      return {true, true, static_cast<float>(info.frameRate), info.durationNs};
    } catch (const MediaError&) {
      // What does not open as a video is tried as a sound. The empty reader then makes `pictureAt`
      // return a null picture.
      video_.reset();
      return readSound(path);
    }
  }

  static Facts readSound(const std::filesystem::path& path) {
    try {
      return {.isReadable = true, .durationNs = AudioReader(path).durationNs()};
    } catch (const MediaError&) {
      return {};
    }
  }

  std::optional<VideoReader> video_;
  Facts facts_;
  std::optional<std::pair<std::filesystem::path, Stamp>> opened_;
};

class MediaEditorAVPlayback::Decoding {
 public:
  // Tasks hold the file rather than this, so that the last of them never ends its own queue.
  std::shared_ptr<File> file = std::make_shared<File>();
  WorkQueue queue{"qlm-preview-av"};
};

std::shared_ptr<MediaEditorAVPlayback::Decoding> MediaEditorAVPlayback::makeDecoding() {
  return std::make_shared<Decoding>();
}

MediaEditorAVPlayback::MediaEditorAVPlayback(MediaPlaybackClient& model, std::shared_ptr<Decoding> decoding)
    : model_(&model), isMuted_(!model.isUnmuted()), decoding_(std::move(decoding)) {
  // Comes last, when the members are built, because the model may call back into the player from
  // here.
  model.playbackAttached(*this);
}

MediaEditorAVPlayback::~MediaEditorAVPlayback() {
  if (model_) model_->playbackDetached(*this);
}

void MediaEditorAVPlayback::load(const QString& path) {
  if (std::exchange(path_, path) == path) return;
  facts_ = {};
  picture = {};
  askedPicture_.reset();
  // A decode still under way for the old file must not hold up the first picture of the new one.
  isDecoding_ = false;
  sound_.reset();
  anchorAt(model_ ? model_->playheadNs() : 0);
  isLoaded_ = true;
  decoding_->queue.run(
      this, files_.next(), [file = decoding_->file, path] { return file->open(toPath(path)); },
      [this](const Facts& facts) { opened(facts); });
}

void MediaEditorAVPlayback::setPictureArea(QSize pixels) {
  pictureArea_ = pixels;
  askForPicture();
}

void MediaEditorAVPlayback::play() {
  if (ticker_.isActive()) return;
  // The anchor still has the clock reading of the last pause or seek. Stamped afresh, a player
  // that paused at 1 s and waited five seconds goes on from 1 s, not from 6 s.
  anchorAt(anchorNs_);
  ticker_.repeat(tickInterval, [this] { tick(); });
  cueSound();
}

void MediaEditorAVPlayback::pause() {
  // Read before the timer is cancelled: once it stops, `positionNs` returns the old anchor and the
  // time played since would be lost.
  anchorAt(positionNs());
  ticker_.cancel();
  cueSound();
}

void MediaEditorAVPlayback::seek(std::uint64_t ns) {
  anchorAt(ns);
  cueSound();
  askForPicture();
}

void MediaEditorAVPlayback::setMuted(bool muted) {
  isMuted_ = muted;
  cueSound();
}

std::optional<std::uint64_t> MediaEditorAVPlayback::currentTimeNs() const {
  return isLoaded_ ? std::optional(positionNs()) : std::nullopt;
}

std::uint64_t MediaEditorAVPlayback::positionNs() const {
  const std::uint64_t ns = anchorNs_ + (isMoving() ? mainScheduler().nowNs() - anchoredAtNs_ : 0);
  // Held at the end of the file; with no known duration there is no upper limit.
  return std::min(ns, facts_.durationNs.value_or(ns));
}

void MediaEditorAVPlayback::anchorAt(std::uint64_t ns) {
  // The marks of the last tick and report move along, so a seek from 1 s to 2 s over a boundary at
  // 1.5 s does not count as playing across it.
  anchorNs_ = tickedNs_ = reportedNs_ = ns;
  anchoredAtNs_ = mainScheduler().nowNs();
}

void MediaEditorAVPlayback::opened(const Facts& facts) {
  facts_ = facts;
  // Play may have been pressed while the file was opening. The time that took must not count as
  // played, so the clock reading is renewed at the same position.
  anchorAt(anchorNs_);
  askForPicture();
  if (model_ && facts.hasPictures) model_->noteFrameRate(facts.frameRate);
}

// The model may seek, pause or play from inside a report, so each one comes last.
void MediaEditorAVPlayback::tick() {
  if (!isMoving()) return;
  const std::uint64_t ns = positionNs();
  const std::uint64_t previous = std::exchange(tickedNs_, ns);
  // Reports the boundary itself, not the later position at which the tick noticed it: with 1.5 s
  // between ticks at 1.49 s and 1.51 s, the model hears 1.5 s. A boundary of zero is never
  // crossed.
  if (previous < boundaryNs_ && ns >= boundaryNs_) return report(boundaryNs_);
  cueSound();
  askForPicture();
  if (ns == facts_.durationNs) {
    pause();
    report(ns);
    // The model may have started the player again from inside the report, as for a loop, and then
    // nothing has ended.
    if (model_ && !ticker_.isActive()) model_->noteEnded();
  } else if (ns >= reportedNs_ + reportIntervalNs) {
    report(ns);
  }
}

void MediaEditorAVPlayback::report(std::uint64_t ns) {
  reportedNs_ = ns;
  if (model_) model_->notePlayhead(ns);
}

void MediaEditorAVPlayback::cueSound() {
  const bool isHeard = isMoving() && !isMuted_;
  if (isHeard && !sound_) {
    sound_ = std::make_unique<AudioSink>([file = toPath(path_)](std::uint64_t) { return std::optional(file); });
    sound_->outputOpened(soundSlot);
  }
  // Once made, the sink stays until another file is loaded; pausing and muting are published to it
  // as a cue that is not playing.
  if (!sound_) return;
  const QlmVideoCue cue{.resource = soundResource,
                        .target_position_ns = anchorNs_,
                        .as_of_ns = anchoredAtNs_,
                        .rate = 1,
                        .playing = isHeard,
                        .volume = 1};
  sound_->publish(soundSlot, {&cue, 1}, true);
}

// One decode at a time: a slow one skips the frames and the scrubbing that pass meanwhile.
void MediaEditorAVPlayback::askForPicture() {
  if (!facts_.hasPictures || isDecoding_ || pictureArea_.isEmpty()) return;
  const std::uint64_t ns = positionNs();
  const double frameNumber = static_cast<double>(ns) / nsPerSecond * facts_.frameRate;
  const bool staysOnFrames = isMoving() && facts_.frameRate > 0;
  // While moving, the key is the frame number: at 30 frames a second 2.510 s and 2.525 s are both
  // frame 75 and cost one decode. At rest it is the exact time, so the place of a pause or seek is
  // decoded for itself.
  const std::pair wanted(staysOnFrames ? static_cast<std::uint64_t>(frameNumber) : ns, pictureArea_);
  if (std::exchange(askedPicture_, wanted) == wanted) return;
  isDecoding_ = true;
  decoding_->queue.run(
      this, files_.current(), [file = decoding_->file, ns, area = pictureArea_] { return file->pictureAt(ns, area); },
      [this](QImage decoded) {
        isDecoding_ = false;
        picture.update([&](QImage& shown) { shown = std::move(decoded); });
        // At rest no tick asks again, so a seek or resize that came during this decode is caught
        // up with here. It ends when the place wanted is the one last asked for.
        if (!isMoving()) askForPicture();
      });
}

}  // namespace qlm
