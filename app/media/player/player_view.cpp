#include "app/media/player/player_view.h"

#include "app/kit/kit.h"
#include "app/media/player/av_playback.h"

namespace qlm {
namespace {

using namespace ui;

Qt::AspectRatioMode scalingOf(Fit fit) {
  switch (fit) {
    case Fit::contain: return Qt::KeepAspectRatio;
    case Fit::cover: return Qt::KeepAspectRatioByExpanding;
    case Fit::stretch: return Qt::IgnoreAspectRatio;
  }
  std::unreachable();
}

class PlayerView final : public Element {
 public:
  PlayerView(MediaPlaybackClient& model, Value<Fit> fit) : model_(&model), fit_(std::move(fit)) {}

  void setPath(const QString& path) {
    path_ = path;
    follow();
  }

  void setOnScreen(bool isOnScreen) {
    isOnScreen_ = isOnScreen;
    follow();
  }

  void follow() {
    const Untracked untracked;
    update();
    if (!isOnScreen_ || path_.isEmpty() || !model_) return playback_.reset();
    if (!playback_) playback_.emplace(*model_, decoding_);
    playback_->load(path_);
    playback_->setPictureArea(size() * devicePixelRatioF());
  }

 private:
  // Not through the kit's cache of scaled pictures, which a video would flush.
  void paintContent(QPainter& painter) override {
    if (!playback_ || playback_->picture->isNull()) return;
    const QImage& frame = playback_->picture();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(aligned(rect(), frame.size().scaled(size(), scalingOf(fit_()))), frame);
  }

  QPointer<MediaPlaybackClient> model_;
  Value<Fit> fit_;
  QString path_;
  bool isOnScreen_ = false;
  // Kept while the player comes and goes with the screen, so that a trip to another page and back
  // starts no threads and opens the file only once.
  std::shared_ptr<MediaEditorAVPlayback::Decoding> decoding_ = MediaEditorAVPlayback::makeDecoding();
  std::optional<MediaEditorAVPlayback> playback_;
};

}  // namespace

View mediaEditorPlayerView(MediaPlaybackClient& model, Value<QString> path, Value<Fit> fit) {
  const auto view = make<PlayerView>(model, std::move(fit));
  return view.expand()
      .passThrough()
      .decorative()
      .set(std::move(path), &PlayerView::setPath)
      .onShown([view](bool shown) { view->setOnScreen(shown); })
      .onResize([view](QSize) { view->follow(); });
}

}  // namespace qlm
