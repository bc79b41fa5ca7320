/*
 * Works out how the outgoing and the incoming card of a tile look at a given progress, and how far
 * a looping tile has come after a given time. Progress runs from 0 to 1 in both; at also accepts
 * values outside that range and clamps them.
 */
#include "models/transitions/transition_tile.h"

#include <algorithm>
#include <cmath>

namespace qlm {
namespace {

constexpr double softestBlur = 4;
constexpr Seconds loopHold{0.6};
constexpr Seconds shortestRun{0.25};

}  // namespace

TransitionTileFrame TransitionTileFrame::at(TransitionEffect effect, TransitionDirectionChoice direction,
                                            double progress) {
  const double done = std::clamp(progress, 0.0, 1.0);
  const double left = 1 - done;
  const QPointF step = unitStep(direction);
  // The incoming card starts one whole step back and arrives at 0. In a push up at 0.25 it is at y
  // 0.75 and the outgoing card at -0.25, so their edges stay together.
  const QPointF stillToCome = -left * step;
  switch (effect) {
    // std::round takes 0.5 up to 1, so the cut falls exactly halfway.
    case TransitionEffect::cut: return {{.opacity = 1 - std::round(done)}, {.opacity = std::round(done)}};
    case TransitionEffect::blend: return {{.opacity = left}, {.opacity = done}};
    case TransitionEffect::throughBlack:
      return {{.opacity = std::max(0.0, left - done)}, {.opacity = std::max(0.0, done - left)}};
    case TransitionEffect::wipe: {
      const QRectF whole = Card().clip;
      // The card stays in place and shows where it overlaps its own shape shifted back; a wipe
      // left at 0.25 shows x from 0.75 to 1.
      return {.incoming = {.clip = whole & whole.translated(stillToCome)}};
    }
    case TransitionEffect::push: return {{.offset = done * step}, {.offset = stillToCome}};
    case TransitionEffect::slideOver: return {.incoming = {.offset = stillToCome}};
    case TransitionEffect::zoom:
      return {{.opacity = left, .scale = 1 + tileZoom * done},
              {.opacity = done, .scale = 1 + tileZoom * left}};
    case TransitionEffect::softFocus:
      return {{.opacity = left, .blur = softestBlur * done}, {.opacity = done, .blur = softestBlur * left}};
  }
  std::unreachable();
}

double TransitionTileFrame::restingProgress(TransitionEffect effect) {
  // Halfway through black there is nothing to see.
  return effect == TransitionEffect::throughBlack ? 0.3 : 0.5;
}

double TransitionTileFrame::loopProgress(Seconds elapsed, std::uint64_t durationNs) {
  const Seconds run = std::max<Seconds>(shortestRun, std::chrono::nanoseconds(durationNs));
  const Seconds inLoop{std::fmod(elapsed.count(), (2 * loopHold + run).count())};
  // Before the run the quotient is below 0 and after it above 1, so the clamp makes the two holds.
  // With a run of 0.5 s, 0.85 s into the loop gives 0.25 / 0.5 = 0.5.
  return std::clamp((inLoop - loopHold) / run, 0.0, 1.0);
}

}  // namespace qlm
