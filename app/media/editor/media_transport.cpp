/*
 * Builds the controls around a MediaEditorPlayer from view functions that keep no playback state:
 * icons, texts and opacities are closures that read the player, and presses and drags call back
 * into it. mediaTransportBar joins the play button, the scrub track, the time and perhaps the
 * sound button, and the other two public functions put that bar under a picture or beside an audio
 * placeholder. The closures hold the player by reference, so it must outlive the views. Hover
 * state comes from the enclosing hoverable, which hands it to the parts that fade in.
 */
#include "app/media/editor/media_transport.h"

#include "app/kit/kit.h"
#include "app/media/media_controls.h"
#include "app/media/player/player_view.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using namespace ui;

constexpr auto playHelp = "Play (space)";

// The action outlives this call, so it copies takeFocus, which may refer to a temporary of the
// caller, and refers only to the player. Both play buttons use it.
Action togglingPlay(MediaEditorPlayer& player, const Action& takeFocus) {
  return [&player, takeFocus] {
    takeFocus();
    player.togglePlay();
  };
}

View scrubTrack(MediaEditorPlayer& player, const Action& takeFocus, const Published<bool>& isBarHovered) {
  constexpr qreal grooveHeight = 4;
  constexpr qreal knobSide = 10;
  const auto knobOpacity = animated([&isBarHovered] { return isBarHovered() ? 1.0 : 0.0; });
  const View track = canvas([&player, knobOpacity](QPainter& painter, const QRect& rect) {
    QRectF groove(0, (rect.height() - grooveHeight) / 2, rect.width(), grooveHeight);
    drawSurface(painter, groove, {.fill = white(0.14), .radius = capsule});
    // Reuses the groove's rectangle, so the filled part keeps its top and height: a fraction of
    // 0.25 at width 200 fills 50.
    groove.setWidth(player.transportFraction() * rect.width());
    drawSurface(painter, groove, {.fill = white(0.85), .radius = capsule});
    // Centres the knob on the end of the filled part, then keeps it inside the canvas. At width
    // 200 a fraction of 0 gives -5, raised to 0, and a fraction of 1 gives 195, lowered to 190.
    const qreal left = std::max(0.0, std::min(groove.right() - knobSide / 2, rect.width() - knobSide));
    drawSurface(painter, QRectF(left, (rect.height() - knobSide) / 2, knobSide, knobSide),
                {.fill = white(knobOpacity()), .radius = capsule});
  });
  return track.id("media-editor-scrub")
      .help("Drag to scrub")
      .role(QAccessible::Slider)
      .expandX()
      .height(20)
      .onDrag([&player, takeFocus](const DragGesture& drag) {
        // Seeking happens while the drag is under way; its end adds no further seek.
        if (drag.phase == DragGesture::Phase::ended) return;
        takeFocus();
        player.seekPreviewToFraction(drag.fraction().x());
      })
      .every(playheadInterval, [&player, track] {
        // During playback the fraction moves without any input, so each tick repaints; while
        // paused a tick does nothing.
        if (player.isPlaying()) track->update();
      });
}

View playButton(MediaEditorPlayer& player, const Action& takeFocus) {
  // Capturing the player parameter by reference reaches the player itself, so these closures stay
  // valid after the function returns.
  return iconButton([&] { return player.isPlaying() ? "media-pause" : "media-play"; },
                    [&] { return player.isPlaying() ? "Pause (space)" : playHelp; },
                    togglingPlay(player, takeFocus), 28, 10)
      .id("media-editor-play")
      .ink(white())
      .fill(white(0.1))
      .hoverFill(white(0.16))
      .pressFill(white(0.2))
      .radius(capsule);
}

View speakerButton(MediaEditorPlayer& player, const Action& takeFocus) {
  const auto toggleSound = [&player, takeFocus] {
    takeFocus();
    player.toggleUnmute();
  };
  return iconButton([&] { return player.isUnmuted() ? "sound-on" : "sound-off"; }, "Preview sound here only", toggleSound)
      .id("media-editor-preview-sound")
      .fill(tokens::pageChip)
      .hoverFill(tokens::pageChipHover);
}

View bigPlayButton(MediaEditorPlayer& player, const Action& takeFocus, const Published<bool>& isPictureHovered) {
  constexpr int side = 54;
  const auto scale = animated([&] { return player.isPlaying() ? 0.6 : 1.0; }, MotionToken::fade, MotionEffect::scale);
  const View face = canvas([scale](QPainter& painter, const QRect& rect) {
    // The disc shrinks inside a face of fixed size, so the area that takes the press stays 54 wide
    // while the disc goes down to 32 at a scale of 0.6.
    const QRect disc = aligned(rect, rect.size() * scale());
    drawSurface(painter, disc, {.fill = black(0.55), .border = white(0.18), .radius = capsule});
    drawIcon(painter, disc.translated(1, 0), "media-play", white(), 18 * scale());
  });
  return pressable(face.size(side), togglingPlay(player, takeFocus))
      .id("media-editor-big-play")
      .label("Play")
      .help(playHelp)
      .radius(capsule)
      .opacity(animated([&] { return isPictureHovered() && !player.isPlaying() ? 1.0 : 0.0; }));
}

}  // namespace

View mediaTransportBar(MediaEditorPlayer& player, const Action& takeFocus, Speaker speaker) {
  // The hover covers the whole bar, so the knob shows as soon as the pointer is over the button or
  // the time, not just over the track.
  return hoverable([&](const Published<bool>& isHovered) {
           return row({.spacing = 10, .padding = {4, 0}}, playButton(player, takeFocus),
                      scrubTrack(player, takeFocus, isHovered),
                      text([&player] { return player.timeText(); }, tokens::textSection, tokens::textTertiary)
                          .id("media-editor-time")
                          .mono()
                          .align(Qt::AlignRight)
                          .minWidth(62)
                          .rigid(),
                      speaker == Speaker::offered ? speakerButton(player, takeFocus) : View())
               .height(36);
         })
      .id("media-editor-transport");
}

View mediaEditorPlayerSection(MediaEditorPlayer& player, Value<QString> path, Value<Fit> fit, QWidget* cover,
                              const Action& takeFocus) {
  // Here the hover belongs to the picture with its cover, and only the large play button uses it.
  const View picture = hoverable([&](const Published<bool>& isHovered) {
    return overlay(mediaEditorPlayerView(player, path, fit), cover, bigPlayButton(player, takeFocus, isHovered));
  });
  return column({.spacing = 6, .align = Align::fill}, mediaFrame(picture.id("media-editor-picture")),
                mediaTransportBar(player, takeFocus, Speaker::offered))
      .id("media-editor-player");
}

View mediaEditorAudioBand(MediaEditorPlayer& player, Value<QString> path, const Action& takeFocus) {
  // The player's view is there only to own the player; it does not show a sound's cover art.
  return row({.padding = 14}, mediaEditorPlayerView(player, std::move(path)).size(1).opacity(0).hugX().hugY(),
             audioPlaceholder({}).id("media-editor-audio-placeholder").size(120, 68).radius(tokens::radiusControl),
             gap(16), mediaTransportBar(player, takeFocus, Speaker::hidden))
      .id("media-editor-audio")
      .help(worded("Plays on this Mac's speakers only, never to an output."))
      .fill(tokens::surfaceCard)
      .radius(tokens::radiusCard);
}

}  // namespace qlm
