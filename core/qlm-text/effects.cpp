/*
 * Rewrites a laid-out text's quads so that its effects become ordinary quads in painting order.
 * expand sets the glyph quads aside, empties the list and refills it from back to front with the
 * add_ helpers. It relies on the glyph quads being the last in the list, one for each entry of
 * text.glyphs. Meanwhile text.effects records where the shadow and outline quads begin and how
 * many passes and outlines there are.
 */
#include "core/qlm-text/effects.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qlm_text {
namespace {

using qlm_domain::Point;
using qlm_domain::Rect;
using qlm_domain::TextEffects;
using Quads = std::vector<TextQuad>;

// A blur is imitated with faint copies: one in place and one towards each side.
constexpr std::array<Point, 5> blur_directions{{{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
constexpr float widest_blur = 0.02F;

// NaN, infinity, zero and negative values all give `otherwise`, so a bad length in a style cannot
// spread into the quads.
float positive_or(float value, float otherwise) {
  return std::isfinite(value) && value > 0 ? value : otherwise;
}

void append(Quads& quads, const Quads& more) { quads.insert(quads.end(), more.begin(), more.end()); }

// Effect lengths are fractions of the canvas height; a horizontal one is divided by this.
float width_over_height(const LaidOutText& text) {
  return text.aspect.w == 0 || text.aspect.h == 0 ? 1 : text.aspect.ratio();
}

void add_background(LaidOutText& text, const Quads& glyphs, const TextEffects& effects, float scale) {
  if (!effects.background_fill || text.line_rects.empty()) return;
  Rect area = text.line_rects.front();
  for (const Rect& line : text.line_rects) area = area.united(line);
  for (const TextQuad& glyph : glyphs) area = area.united(glyph.rect);

  // A padding of 0.02 at scale 0.5 gives a pad_y of 0.01; on a canvas twice as wide as high, pad_x
  // is then 0.005, the same distance to the eye.
  const float pad_y = positive_or(effects.padding, 0) * scale;
  const float pad_x = pad_y / width_over_height(text);
  area = {area.x - pad_x, area.y - pad_y, area.w + 2 * pad_x, area.h + 2 * pad_y};
  const float radius = positive_or(effects.corner_radius, 0) * scale;
  // The corner radius is passed as a share of the box's height: 0.01 on a box 0.1 high gives 0.1.
  // A box without height gets 0, which avoids dividing by zero.
  text.quads.push_back(
      {.rect = area, .color = *effects.background_fill, .param = area.h > 0 ? radius / area.h : 0});
}

void add_shadow(LaidOutText& text, const Quads& glyphs, const qlm_domain::Shadow& shadow, float scale) {
  if (!std::isfinite(shadow.blur_radius) || !std::isfinite(shadow.offset_x) ||
      !std::isfinite(shadow.offset_y))
    return;
  const float blur = std::clamp(shadow.blur_radius * scale, 0.0F, widest_blur);
  // Without blur only the first direction, {0, 0}, is taken, which leaves one sharp copy.
  const auto passes = std::span(blur_directions).first(blur > 0 ? blur_directions.size() : 1);
  // The copies share the alpha, so that together they are about as dark as one: 0.5 over five
  // passes is 0.1 each.
  const auto color = shadow.color.with_alpha(shadow.color.a / static_cast<float>(passes.size()));
  for (const Point direction : passes) {
    for (TextQuad copy : glyphs) {
      copy.rect.x += (direction.x * blur + shadow.offset_x * scale) / width_over_height(text);
      copy.rect.y += direction.y * blur + shadow.offset_y * scale;
      copy.color = color;
      text.quads.push_back(copy);
    }
  }
  text.effects.shadow_passes = passes.size();
}

void add_outlines(LaidOutText& text, qlm_domain::Rgba color, float stroke, AtlasSink& atlas) {
  for (const LaidGlyph& glyph : text.glyphs) {
    GlyphRequest request = glyph.request;
    request.stroke = stroke;
    if (const auto placement = atlas.place(request)) {
      text.quads.push_back(text.glyph_quad(*placement, glyph.x, glyph.y, color));
      ++text.effects.outlines;
    }
  }
}

}  // namespace

// An outline width of 0.01 at scale 0.5 on a canvas 1080 pixels high gives a stroke of 5.4 pixels.
float outline_stroke(const TextEffects& effects, float scale, float canvas_height) {
  return effects.outline ? positive_or(scale * effects.outline->width * canvas_height, 0) : 0;
}

void expand(LaidOutText& text, const TextEffects& effects, AtlasSink& atlas) {
  const float scale = positive_or(text.scale, 1);
  // Must be copied before the list is cleared. Since the glyphs are also appended last below, a
  // second call finds them at the tail again.
  const Quads glyphs(text.quads.end() - std::ssize(text.glyphs), text.quads.end());
  text.quads.clear();

  add_background(text, glyphs, effects, scale);
  append(text.quads, text.highlights);
  // Resets the counts of an earlier call. It has to stand after the background and highlights,
  // which `first` skips, and before the shadow and outlines, which add to it.
  text.effects = {.first = text.quads.size()};
  if (effects.shadow) add_shadow(text, glyphs, *effects.shadow, scale);
  if (const float stroke = outline_stroke(effects, scale, text.canvas_height); stroke > 0) {
    add_outlines(text, effects.outline->color, stroke, atlas);
  }
  append(text.quads, text.decorations);
  append(text.quads, glyphs);
}

}  // namespace qlm_text
