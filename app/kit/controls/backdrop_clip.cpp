/*
 * Plays a video in a loop behind a preview, one requested picture at a time. A repeating timer
 * asks for the frame that belongs to the time since the clip was shown, a work queue decodes it
 * off the main thread, and the answer is stored and painted. A new path replaces the decoder and
 * begins a new generation of requests, which keeps late answers for the old clip apart from the
 * new one.
 */
#include "app/kit/controls/backdrop_clip.h"

#include "platform/strings.h"
#include "platform/video/video_reader.h"
#include "platform/work_queue.h"

namespace qlm::ui {
namespace {

constexpr Seconds frameInterval{1.0 / 30};

// Used on the decoding thread only.
class Loop {
 public:
  explicit Loop(std::filesystem::path path) : path_(std::move(path)) {}

  // Throws MediaError.
  QImage pictureAt(std::uint64_t elapsedNs, QSize toCover) {
    // The file is opened here rather than in the constructor, which runs on the main thread.
    if (!reader_) reader_.emplace(path_);
    const auto& info = reader_->info();
    const auto duration = info.durationNs.value_or(0);
    // The remainder makes the loop: 23 s into a clip of 10 s shows the frame at 3 s. Without a
    // known duration the time runs on unwrapped, which also avoids dividing by zero.
    return reader_->imageAt(duration > 0 ? elapsedNs % duration : elapsedNs,
                            info.uprightSize().scaled(toCover, Qt::KeepAspectRatioByExpanding));
  }

 private:
  std::filesystem::path path_;
  std::optional<VideoReader> reader_;
};

class BackdropClip final : public Element {
 public:
  void showClip(const QString& path) {
    setShown(!path.isEmpty());
    if (std::exchange(path_, path) == path) return;
    loop_ = path.isEmpty() ? nullptr : std::make_shared<Loop>(toPath(path));
    startNs_ = mainScheduler().nowNs();
    clips_.invalidate();
    isDecoding_ = false;
    picture_ = QImage();
    update();
  }

  // A decoder that has failed never answers, which ends the asking.
  void askForPicture() {
    // One request runs at a time. Ticks that come during a decode are skipped, so a slow video
    // loses frames instead of building up a queue.
    if (!loop_ || std::exchange(isDecoding_, true)) return;
    // The job shares ownership of the loop, so a change of path cannot destroy the decoder under
    // it. Time and size are read here, on the main thread.
    const auto decode = [loop = loop_, elapsed = mainScheduler().nowNs() - startNs_,
                         pixels = size() * devicePixelRatioF()] { return loop->pictureAt(elapsed, pixels); };
    decoding_.run(this, clips_.current(), decode, [this](QImage picture) {
      isDecoding_ = false;
      picture_ = std::move(picture);
      update();
    });
  }

 private:
  void paintContent(QPainter& painter) override {
    if (picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(aligned(rect(), picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding)),
                      picture_);
  }

  QString path_;
  std::shared_ptr<Loop> loop_;
  std::uint64_t startNs_ = 0;
  QImage picture_;
  bool isDecoding_ = false;
  Generation clips_;
  WorkQueue decoding_{"qlm-backdrop"};
};

}  // namespace

View backdropClip(Value<QString> path) {
  const auto clip = make<BackdropClip>();
  return clip.id("preview-backdrop-clip")
      .expand()
      .passThrough()
      .set(std::move(path), &BackdropClip::showClip)
      .every(frameInterval, [clip] { clip->askForPicture(); });
}

}  // namespace qlm::ui
