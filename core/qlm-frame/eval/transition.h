// How each side of a transition is drawn at one moment of it. Pure: any thread.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/include/quillmere.h"
#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/transition.h"

namespace qlm_frame::transition {

enum class Side : std::uint8_t {
  Covered,   // leaves under what arrives
  Incoming,  // arrives
  Leaving,   // leaves the layer empty
};

// A part of the canvas; an infinite edge is open.
struct Band {
  static constexpr float open = std::numeric_limits<float>::infinity();

  float left = -open;
  float top = -open;
  float right = open;
  float bottom = open;

  bool operator==(const Band&) const = default;
};

// A rectangle and the part of a texture that fills it.
struct Patch {
  qlm_domain::Rect rect = qlm_domain::whole_canvas;
  qlm_domain::Rect uv = qlm_domain::whole_canvas;
};

// What of the patch lies inside the band, its texture cut to match.
std::optional<Patch> cut(const Patch& patch, const Band& band);

using ShaderParams = std::array<float, 8>;

// Pictures and colours go through the shader. Words are too many small quads for that, so they are
// moved, cut and faded here instead. The default draws plainly.
struct TransitionSide {
  std::optional<QlmShaderId> shader;
  ShaderParams params{};  // progress, direction, softness, 0, 0, 0, 0, incoming
  float picture_opacity = 1;

  float text_opacity = 1;
  qlm_domain::Point offset;
  float scale = 1;  // about the canvas centre
  std::optional<Band> clip;
};

// Nothing for a kind that is not drawn.
std::optional<TransitionSide> side(const qlm_domain::Transition& transition, Side side, float progress);

struct VideoPatch : Patch {
  float opacity = 1;
};

// A video needs its own shader, so the side's effect on it is geometry: the part of the picture's
// own unit square to draw. Nothing when none of it shows.
std::optional<VideoPatch> picture(const TransitionSide& side, const qlm_domain::Rect& uv);

// Eases 0..1, clamping what lies outside.
float smoothstep(float t);

// From 0 at the start to 1 at the end and after; 1 for a transition without duration.
float progress_at(const qlm_domain::Transition& transition, std::uint64_t started_ns, std::uint64_t now_ns);

}  // namespace qlm_frame::transition
