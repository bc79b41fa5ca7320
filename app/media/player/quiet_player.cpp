/*
 * Builds two separate views over one model: the picture with its badge, and a row with the play
 * button, the progress line and the time. What they show is read from the model through callbacks,
 * so a change of video needs no new views. Input goes the other way, as the pointer's place across
 * the picture or a press on the button.
 */
#include "app/media/player/quiet_player.h"

#include <QMouseEvent>

#include "app/kit/controls/video_hairline.h"
#include "app/kit/kit.h"
#include "app/media/player/player_view.h"
#include "models/media/media_scrub.h"

namespace qlm {

using namespace ui;

View QuietPlayer::overlay() {
  // Gives the callbacks a default video to read when there is none, since the views exist before
  // the first one is shown.
  const auto shown = [this] { return model.video->value_or(QuietVideo()); };
  const View view = ui::overlay(
      mediaEditorPlayerView(model, [shown] { return shown().url; }),
      badge([shown] { return shown().badge; },
            {.font = {tokens::textMeta, Weight::bold, Design::tabular},
             .fill = tokens::surfaceBadge,
             .radius = tokens::radiusTag})
          .id("preview-quiet-badge")
          .visible([shown] { return !shown().badge.isEmpty(); })
          .at(Qt::AlignRight | Qt::AlignBottom)
          .margin(6)
          .passThrough());
  // Without tracking, Qt sends mouse moves only while a button is held, and hovering would not
  // scrub.
  view->setMouseTracking(true);
  onEvent(view, [this, view](QEvent& event) {
    if (event.type() == QEvent::MouseMove) {
      model.scrub(MediaScrub::fraction(static_cast<QMouseEvent&>(event).position().x(), view->width()));
    }
    // The handler watches without claiming the event.
    return false;
  });
  return view.id("preview-quiet-video").visible([this] { return model.video->has_value(); });
}

View QuietPlayer::controls() {
  return row({.spacing = 8},
             iconButton([this] { return model.isPlaying() ? "media-pause" : "media-play"; },
                        [this] { return model.isPlaying() ? "Pause" : "Play"; }, [this] { model.togglePlay(); },
                        20, 10)
                 .id("preview-quiet-play"),
             videoHairline([this] { return model.fraction(); }, 3)
                 .id("preview-quiet-track")
                 .ink(tokens::textTertiary)
                 .height(10),
             text([this] { return model.readout(); }, tokens::textBody, tokens::textSecondary)
                 .id("preview-quiet-time")
                 .tabular()
                 .rigid(),
             icon("sound-off").ink(tokens::textTertiary).help("Preview is always silent"))
      .id("preview-quiet-controls")
      .visible([this] { return model.video->has_value(); });
}

}  // namespace qlm
