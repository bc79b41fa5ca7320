/*
 * Draws a miniature of a transition: an outgoing and an incoming card, each with a bar, over
 * black. TransitionTileFrame works out where the cards stand for a given progress, and the
 * functions here only paint that. Hovering starts a clock that publishes the elapsed time; the
 * canvas turns it into looping progress, or uses the effect's resting progress when there is none.
 */
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/kit/kit.h"
#include "app/transitions/picker_parts.h"
#include "models/transitions/transition_tile.h"

namespace qlm {
using namespace ui;
namespace {

using Frame = TransitionTileFrame;

constexpr Seconds animationStep{1.0 / 60};

// A blur is made of faint bars, each a little larger than the last.
void drawBar(QPainter& painter, const QRectF& bar, double blur) {
  const int layers = blur > 0 ? 8 : 1;
  // The layers' alphas multiply up to the bar's own alpha where they all overlap. For a bar of
  // alpha 0.5 in 8 layers each gets about 0.083, since 0.917 to the eighth power is 0.5. A single
  // layer gets the full alpha.
  const QColor ink =
      withAlpha(DrawerStyle::tileBar, 1 - std::pow(1 - DrawerStyle::tileBar.alphaF(), 1.0 / layers));
  for (int layer = 0; layer < layers; ++layer) {
    // The spread runs from half the blur inwards to 1.25 times the blur outwards. A blur of 4
    // gives -2, -1 and so on up to 5, so the edge fades gradually. Without blur it is 0.
    const double spread = blur * (2.0 * layer / layers - 0.5);
    drawSurface(painter, bar.adjusted(-spread, -spread, spread, spread), {.fill = ink, .radius = capsule});
  }
}

// Clip, offset and bar are fractions of the tile. The clip and bar are scaled but not shifted, so
// the tile must have its top left corner at the origin.
void drawCard(QPainter& painter, const QRectF& tile, const Frame::Card& card, const QColor& colour,
              double barTop) {
  const QTransform toTile = QTransform::fromScale(tile.width(), tile.height());
  const QPointF centre = tile.center();
  painter.save();
  painter.setOpacity(painter.opacity() * card.opacity);
  // The clip is set before the card moves, so it stays fixed to the tile. Intersecting keeps the
  // rounded outline that drawTile has set.
  painter.setClipRect(toTile.mapRect(card.clip), Qt::IntersectClip);
  // Scales about the tile's centre, then moves. On a tile 160 wide, scale 0.5 and offset 0.25 take
  // the left edge from 0 to 40, then to 80.
  painter.translate(centre + toTile.map(card.offset));
  painter.scale(card.scale, card.scale);
  painter.translate(-centre);
  painter.fillRect(tile, colour);
  const QRectF bar =
      toTile.mapRect(QRectF(Frame::barInset, barTop, 1 - 2 * Frame::barInset, Frame::barHeight));
  drawBar(painter, bar, card.blur);
  painter.restore();
}

void drawTile(QPainter& painter, const QRect& rect, const Frame& frame) {
  painter.setClipPath(roundedPath(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radiusChip));
  painter.fillRect(rect, black());
  drawCard(painter, rect, frame.outgoing, DrawerStyle::tileOutgoing, Frame::outgoingBarTop);
  drawCard(painter, rect, frame.incoming, DrawerStyle::tileIncoming, Frame::incomingBarTop);
}

// The time since the pointer came, for as long as the tile is to move.
class HoverClock {
 public:
  Published<std::optional<Seconds>> elapsed;

  void follow(bool isHovered) {
    // Stopping the old timer and clearing the time come first, so leaving the tile, or a motion
    // mode without animation, returns it to its resting frame.
    timer_.cancel();
    elapsed = std::nullopt;
    if (!Frame::animates(isHovered, currentMotion().mode)) return;
    // Time is measured from the scheduler's clock and not counted in ticks, so a late tick does
    // not slow the loop.
    timer_.repeat(animationStep,
                  [this, began = mainScheduler().now()] { elapsed = mainScheduler().now() - began; });
  }

 private:
  Timer timer_;
};

}  // namespace

Button effectTile(TransitionEffect effect, const Value<TransitionPick>& pick, const Value<bool>& isChosen) {
  // The drawing and hover closures share the clock, which keeps it alive after this function
  // returns.
  const auto clock = std::make_shared<HoverClock>();
  const auto frame = [=] {
    const auto elapsed = clock->elapsed();
    const double progress =
        elapsed ? Frame::loopProgress(*elapsed, durationNs(pick().speed)) : Frame::restingProgress(effect);
    return Frame::at(effect, pick().direction, progress);
  };
  const auto drawing =
      canvas([frame](QPainter& painter, const QRect& rect) { drawTile(painter, rect, frame()); })
          .aspect(16.0 / 9)
          .radius(tokens::radiusChip)
          .border([isChosen] { return isChosen() ? DrawerStyle::accent : DrawerStyle::divider; },
                  [isChosen] { return isChosen() ? 2 : 1; });
  return pressable(column({.spacing = 4, .align = Align::fill, .justify = Align::end}, drawing,
                          text(title(effect)).font(tokens::textTag).centered()))
      .span()
      .label(title(effect))
      .selected(isChosen)
      .ink(DrawerStyle::tertiary)
      .hoverInk(DrawerStyle::secondary)
      .selectedInk(DrawerStyle::primary)
      .onHover([clock](bool isHovered) { clock->follow(isHovered); });
}

}  // namespace qlm
