/*
 * Plays the stage's video in a surface laid over the engine's still picture. `load` points the
 * player at the clip wanted and resets `started` when that clip changes; the first play or scrub
 * sets `started`, which gives the surface its path and makes it visible. The bar's button and
 * track call back into the same player, and both views read it through getters, so the player has
 * to outlive them.
 */
#include "app/show/canvas/show_canvas_video.h"

#include "app/kit/kit.h"
#include "app/media/player/player_view.h"
#include "app/show/show_colours.h"
#include "platform/watch.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

constexpr double barHeight = 26;
constexpr double barInset = 6;

// Any other word, the empty one included, falls back to cover, which is also the player's initial
// fit.
Fit fitOf(const QString& fit) {
  if (fit == "contain") return Fit::contain;
  if (fit == "stretch") return Fit::stretch;
  return Fit::cover;
}

}  // namespace

void ShowCanvasVideoPlayer::load(const std::optional<ShowCanvasVideo>& video,
                                 const std::function<std::optional<QuietVideo>()>& clip) {
  // Looping and fit are taken over before the early return below, so changing them on the same
  // clip neither reloads nor stops it.
  model.loops = video && video->loops;
  if (video) fit = fitOf(video->fit);
  const std::optional<Loaded> wanted =
      video ? std::optional(Loaded{video->target, video->media}) : std::nullopt;
  if (wanted == loaded_) return;
  loaded_ = wanted;
  started = false;
  model.show(video && clip ? clip() : std::nullopt);
}

void ShowCanvasVideoPlayer::togglePlay() {
  if (!hasVideo()) return;
  if (!started()) {
    // The surface makes its player only once it is shown: let it do so now, or the first play goes
    // to no player at all, and the bar says "Pause" over a still picture.
    started = true;
    flushWatches();
  }
  model.togglePlay();
}

void ShowCanvasVideoPlayer::scrub(double fraction) {
  if (!hasVideo()) return;
  started = true;
  // Pausing first keeps playback from carrying the playhead away from where the drag puts it.
  if (model.isPlaying()) model.togglePlay();
  model.scrub(std::clamp(fraction, 0.0, 1.0));
}

QRectF showVideoBarFrame(const QRectF& video, const QRectF& bounds) {
  // A video 100 by 50 in the corner of a 600 by 338 stage: 88 is widened to 150, x would be -25
  // and becomes 6, y is 50 - 6 - 26 = 18. The bounds are applied after the video's own edges, so a
  // small video gets a bar wider than itself.
  const double width = std::min(std::max(video.width() - 2 * barInset, 150.0), bounds.width() - 2 * barInset);
  double x = std::max(video.center().x() - width / 2, bounds.left() + barInset);
  x = std::min(x, bounds.right() - barInset - width);
  double y = std::max(video.bottom() - barInset - barHeight, bounds.top() + barInset);
  y = std::min(y, bounds.bottom() - barInset - barHeight);
  return {x, y, width, barHeight};
}

View showCanvasVideoSurface(ShowCanvasVideoPlayer& player) {
  const auto path = [&player] { return player.started() && player.hasVideo() ? player.model.video()->url : QString(); };
  return mediaEditorPlayerView(player.model, path, [&player] { return player.fit(); })
      .visible([&player] { return player.started() && player.hasVideo(); })
      .id("show-canvas-video");
}

View showCanvasVideoBar(ShowCanvasVideoPlayer& player) {
  const auto playing = [&player] { return player.model.isPlaying(); };
  const auto play = iconButton([playing] { return playing() ? QString("media-pause") : QString("media-play"); },
                               [playing] { return playing() ? QString("Pause") : QString("Play"); },
                               [&player] { player.togglePlay(); }, 16)
                        .ink(white())
                        .help([playing] { return playing() ? QString("Pause (Space)") : QString("Play (Space)"); })
                        .id("show-canvas-video-play");
  // The line drawn is 3 high, but the whole strip of 26 takes the drag.
  const auto track = canvas([&player](QPainter& painter, const QRect& rect) {
                       painter.setRenderHint(QPainter::Antialiasing);
                       painter.setPen(Qt::NoPen);
                       const QRectF line(rect.left(), rect.center().y() - 1.5, std::max(1, rect.width()), 3);
                       painter.setBrush(white(0.25));
                       painter.drawRoundedRect(line, 1.5, 1.5);
                       painter.setBrush(colours::accent);
                       painter.drawRoundedRect(QRectF(line.topLeft(), QSizeF(line.width() * player.model.fraction(), 3)),
                                               1.5, 1.5);
                     })
                         .onDrag([&player](const DragGesture& step) { player.scrub(step.fraction().x()); })
                         .expandX()
                         .height(26)
                         .label("Scrub")
                         .value([&player] { return player.model.readout(); })
                         .id("show-canvas-video-scrub");
  const auto time = text([&player] { return player.model.readout(); }, 10, white(0.85)).rigid().id("show-canvas-video-time");
  return row({.spacing = 8, .padding = {8, 0}}, play, track, time)
      .height(int(barHeight))
      .radius(4)
      .fill(black(0.75))
      .visible([&player] { return player.hasVideo(); })
      .id("show-canvas-video-bar");
}

}  // namespace qlm
