/*
 * Turns a transition and its progress into what one side of it needs: a shader with parameters for
 * pictures, and opacity, offset, scale and clip for words. side() builds a Moment and packs it
 * into the parameters. picture() unpacks it again to work out the same motion for a video, whose
 * quad cannot use the transition's shader. Progress runs from 0 to 1, and positions are fractions
 * of the canvas or of the video's frame.
 */
#include "core/qlm-frame/eval/transition.h"

#include <algorithm>
#include <utility>

#include "core/qlm-base/saturating.h"

namespace qlm_frame::transition {
namespace {

using qlm_domain::Point;
using qlm_domain::Rect;
using qlm_domain::TransitionKind;
using Direction = qlm_domain::TransitionDirection;

// The old words are gone before the new ones can be read.
constexpr float old_words_gone_at = 0.55F;
// The two fades overlap from 0.4 to 0.55. At 0.55, where the old words reach 0, the new ones are
// at smoothstep(0.25), about 0.16.
constexpr float new_words_start_at = 0.4F;
constexpr float zoom_travel = 0.04F;
constexpr Band canvas_band{0, 0, 1, 1};

struct Heading {
  Point travel;
  float shader_code;
  Direction opposite;
};

// By TransitionDirection.
constexpr std::array<Heading, 4> headings{{{{-1, 0}, 1, Direction::Right},
                                           {{1, 0}, 0, Direction::Left},
                                           {{0, -1}, 3, Direction::Down},
                                           {{0, 1}, 2, Direction::Up}}};

// The table is indexed by the enum's value, so its rows must keep the enum's order.
const Heading& heading(Direction direction) { return headings[std::to_underlying(direction)]; }

// What a transition shader is told.
struct Moment {
  float progress;
  Direction direction;
  float softness;
  bool incoming;

  static Moment of(const ShaderParams& params) {
    // The exact comparison works because the codes are small whole numbers copied from the table.
    // A code that is not in it would give an index past the end, so the parameters must come from
    // params().
    const auto index = std::ranges::find(headings, params[1], &Heading::shader_code) - headings.begin();
    return {params[0], static_cast<Direction>(index), params[2], params[7] > 0.5F};
  }

  [[nodiscard]] ShaderParams params() const {
    return {progress, heading(direction).shader_code, softness, 0, 0, 0, 0, incoming ? 1.0F : 0.0F};
  }

  // What a wipe has yet to reach: what the same wipe, run backwards, would have revealed.
  [[nodiscard]] Moment reversed() const {
    // A wipe to the left at 0.3 with no softness has revealed everything right of 0.7. Reversed,
    // it is a wipe to the right at 0.7, which reveals everything left of 0.7.
    return {1 - progress, heading(direction).opposite, softness, true};
  }

  // The edge starts and ends off the canvas by its own softness.
  [[nodiscard]] Band revealed() const {
    // With softness 0.1 the edge runs from -0.1 to 1.1, and is at 0.5 halfway.
    const float edge = (1 + 2 * softness) * progress - softness;
    switch (direction) {
      case Direction::Left: return {.left = 1 - edge};
      case Direction::Right: return {.right = edge};
      case Direction::Up: return {.top = 1 - edge};
      case Direction::Down: return {.bottom = edge};
    }
    std::unreachable();
  }

  [[nodiscard]] Point push_offset() const {
    // The two sides stay edge to edge. Pushing left at 0.25, the old one is at -0.25 and ends at
    // 0.75, where the new one begins.
    const float distance = incoming ? progress - 1 : progress;
    return {distance * heading(direction).travel.x, distance * heading(direction).travel.y};
  }

  [[nodiscard]] float zoom() const { return 1 + zoom_travel * (incoming ? 1 - progress : progress); }
};

float words_opacity(const Moment& moment) {
  return moment.incoming ? smoothstep((moment.progress - new_words_start_at) / (1 - new_words_start_at))
                         : 1 - smoothstep(moment.progress / old_words_gone_at);
}

TransitionSide fading(QlmShaderId shader, const Moment& moment, Side side) {
  return {.shader = shader,
          .params = moment.params(),
          .picture_opacity = side == Side::Leaving ? 1 - moment.progress : 1,
          .text_opacity = words_opacity(moment)};
}

TransitionSide zooming(const Moment& moment, Side side) {
  TransitionSide zoomed = fading(QLM_SHADER_ZOOM, moment, side);
  zoomed.scale = moment.zoom();
  zoomed.clip = canvas_band;
  return zoomed;
}

TransitionSide wiping(const Moment& moment, Side side) {
  return {.shader = QLM_SHADER_WIPE,
          .params = (side == Side::Leaving ? moment.reversed() : moment).params(),
          .clip = (moment.incoming ? moment : moment.reversed()).revealed()};
}

TransitionSide pushing(const Moment& moment) {
  return {.shader = QLM_SHADER_PUSH,
          .params = moment.params(),
          .offset = moment.push_offset(),
          .clip = canvas_band};
}

TransitionSide through_black(const Moment& moment) {
  const float opacity =
      moment.incoming ? smoothstep(2 * moment.progress - 1) : 1 - smoothstep(2 * moment.progress);
  return {.picture_opacity = opacity, .text_opacity = opacity};
}

std::optional<VideoPatch> opaque(const std::optional<Patch>& patch) {
  return patch.transform([](const Patch& visible) { return VideoPatch{visible}; });
}

}  // namespace

float smoothstep(float t) {
  // Clamping lets callers pass values outside the range, such as 2 * progress - 1 in the first
  // half.
  t = std::clamp(t, 0.0F, 1.0F);
  return (3 - 2 * t) * t * t;
}

float progress_at(const qlm_domain::Transition& transition, std::uint64_t started_ns, std::uint64_t now_ns) {
  const std::uint64_t elapsed = qlm_base::saturating_sub(now_ns, started_ns);
  // This also catches a duration of 0, which would otherwise be a division by zero.
  if (elapsed >= transition.duration_ns) return 1;
  return static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(transition.duration_ns));
}

std::optional<Patch> cut(const Patch& patch, const Band& band) {
  const auto& [rect, uv] = patch;
  const float left = std::max(rect.x, band.left);
  const float top = std::max(rect.y, band.top);
  const float width = std::min(rect.right(), band.right) - left;
  const float height = std::min(rect.bottom(), band.bottom) - top;
  if (!(width > 0 && height > 0)) return std::nullopt;
  // The picture is cut, not squeezed. A rect from 0.2 to 0.6 with uv 0 to 1, cut at 0.3 on the
  // left, keeps a width of 0.3, and its uv starts at 0.25 with width 0.75. A rect without width or
  // height has returned above, so neither division is by zero.
  const float across = uv.w / rect.w;
  const float down = uv.h / rect.h;
  return Patch{
      {left, top, width, height},
      {uv.x + (left - rect.x) * across, uv.y + (top - rect.y) * down, width * across, height * down}};
}

std::optional<TransitionSide> side(const qlm_domain::Transition& transition, Side side, float progress) {
  const Moment moment{progress, transition.direction, transition.softness.to_f32(), side == Side::Incoming};
  switch (transition.kind) {
    case TransitionKind::None:
    case TransitionKind::Stinger: return std::nullopt;
    case TransitionKind::Dissolve: return fading(QLM_SHADER_DISSOLVE, moment, side);
    case TransitionKind::SoftFocus: return fading(QLM_SHADER_SOFT_FOCUS, moment, side);
    case TransitionKind::Zoom: return zooming(moment, side);
    case TransitionKind::Wipe: return wiping(moment, side);
    case TransitionKind::Push: return pushing(moment);
    case TransitionKind::ThroughBlack: return through_black(moment);
    case TransitionKind::SlideOver:
      // The covered picture stays where it is and loses its words. With nothing to cover it, the
      // old side is pushed out instead.
      return side == Side::Covered ? TransitionSide{.text_opacity = words_opacity(moment)} : pushing(moment);
  }
  std::unreachable();
}

std::optional<VideoPatch> picture(const TransitionSide& side, const Rect& uv) {
  const Patch whole{.uv = uv};
  if (!side.shader) return VideoPatch{whole};
  const Moment moment = Moment::of(side.params);
  // A leaving side keeps 1 here, since its fade is already in picture_opacity and would otherwise
  // count twice.
  const float fade_in = moment.incoming ? moment.progress : 1;
  switch (*side.shader) {
    // The cut is straight, so for a video the softness shifts the edge without blurring it.
    case QLM_SHADER_WIPE: return opaque(moment.incoming ? cut(whole, moment.revealed()) : whole);
    case QLM_SHADER_PUSH: {
      const Point offset = moment.push_offset();
      return opaque(cut({{offset.x, offset.y, 1, 1}, uv}, canvas_band));
    }
    case QLM_SHADER_ZOOM: {
      const float zoom = moment.zoom();
      const float overhang = (1 - zoom) / 2;
      return VideoPatch{cut({{overhang, overhang, zoom, zoom}, uv}, canvas_band).value_or(whole), fade_in};
    }
    default: return VideoPatch{whole, fade_in};
  }
}

}  // namespace qlm_frame::transition
