// A text box as it is drawn. Rectangles are fractions of the canvas; colours are as authored. Once
// built it is shared between threads unchanged, and keeps the atlas pages it samples alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/slide/text_style.h"
#include "core/qlm-text/atlas/atlas_sink.h"

namespace qlm_text {

struct TextQuad {
  std::uint64_t atlas = 0;  // AtlasPage::resource; 0 for a solid quad
  qlm_domain::Rect rect;
  qlm_domain::Rgba color;
  TexelRect texels;
  float param = 0;  // a solid quad's corner radius, as a fraction of its height

  bool operator==(const TextQuad&) const = default;
};

// A drawn glyph, kept so that effects can ask for its outline.
struct LaidGlyph {
  std::int32_t x = 0;  // the origin, in canvas pixels
  std::int32_t y = 0;
  std::uint32_t line = 0;  // index into line_rects
  GlyphRequest request;

  bool operator==(const LaidGlyph&) const = default;
};

struct LineBox {
  qlm_domain::Rect rect;
  float baseline = 0;

  bool operator==(const LineBox&) const = default;
};

// Where the effects lie among the quads: `shadow_passes` copies of every glyph from `first` on,
// then `outlines` quads. A frame that is short of room leaves these out before any letter.
struct EffectQuads {
  std::size_t first = 0;
  std::size_t shadow_passes = 0;
  std::size_t outlines = 0;

  bool operator==(const EffectQuads&) const = default;
};

struct LaidOutText {
  std::vector<TextQuad> quads;               // in drawing order; the glyphs are last
  std::vector<SharedPage> pages;             // in order of first use
  std::vector<qlm_domain::Rect> line_rects;  // of the lines that have glyphs
  std::vector<LaidGlyph> glyphs;             // one for each glyph quad
  std::vector<char32_t> missing;             // characters no face could draw, ascending
  std::uint32_t missing_glyphs = 0;
  std::vector<TextQuad> highlights;
  std::vector<TextQuad> decorations;  // underlines and strikes
  EffectQuads effects;
  qlm_domain::Rect bounds;
  qlm_domain::CanvasAspect aspect;
  float canvas_height = 0;
  float scale = 1;        // what autofit multiplied the style's size by
  bool overflow = false;  // a baseline lies outside the box

  [[nodiscard]] float canvas_width() const { return aspect.w * canvas_height / aspect.h; }

  // The quad of a glyph image whose origin is at (x, y) canvas pixels. Holds on to its page.
  TextQuad glyph_quad(const AtlasPlacement& placement, std::int32_t x, std::int32_t y,
                      qlm_domain::Rgba color);

  bool operator==(const LaidOutText&) const = default;
};

}  // namespace qlm_text
