// The geometry of the small drawing that illustrates an effect: two cards, one leaving and one
// arriving. Lengths are fractions of the tile. Plain values; any thread.
#pragma once

#include <QRectF>

#include "models/chrome/motion_settings.h"
#include "models/transitions/transition_pick.h"
#include "platform/scheduler.h"

namespace qlm {

struct TransitionTileFrame {
  struct Card {
    double opacity = 1;
    QPointF offset;
    double scale = 1;
    // A radius in points.
    double blur = 0;
    QRectF clip{0, 0, 1, 1};
  };

  // The bar that stands for each card's words.
  static constexpr double outgoingBarTop = 0.32;
  static constexpr double incomingBarTop = 0.58;
  static constexpr double barInset = 0.24;
  static constexpr double barHeight = 0.09;
  static constexpr double tileZoom = 0.2;

  [[nodiscard]] static TransitionTileFrame at(TransitionEffect effect, TransitionDirectionChoice direction,
                                              double progress);
  // Where a still tile shows most of its effect.
  [[nodiscard]] static double restingProgress(TransitionEffect effect);
  // Holds the first picture, runs the effect, holds the last picture, and starts again.
  [[nodiscard]] static double loopProgress(Seconds elapsed, std::uint64_t durationNs);
  [[nodiscard]] static bool animates(bool hovered, MotionMode motion) {
    return hovered && motion == MotionMode::latest;
  }

  Card outgoing;
  Card incoming;
};

}  // namespace qlm
