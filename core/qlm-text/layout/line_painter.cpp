/*
 * Fills a LaidOutText from placed lines. Each line's glyphs are visited from left to right under a
 * moving pen, snapped to subpixel bins and placed in the atlas, while neighbours of one inline
 * group grow into a segment. Finished segments give highlights, underlines and strikes. Glyph
 * quads are held back until all lines are done, so that they come after both kinds and are drawn
 * over them.
 */
#include "core/qlm-text/layout/line_painter.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-text/layout/segmenter.h"

namespace qlm_text {
namespace {

using qlm_base::saturating_cast;
using qlm_domain::Rect;

std::vector<std::int32_t> left_to_right(std::span<const ShapedGlyph> glyphs) {
  std::vector<std::uint8_t> levels(glyphs.size());
  std::ranges::transform(glyphs, levels.begin(), &ShapedGlyph::bidi_level);
  return visual_order(levels);
}

}  // namespace

void LinePainter::paint(std::span<const PlacedLine> lines) {
  for (const PlacedLine& line : lines) {
    // Empty lines get no rectangle, so a glyph's line index counts painted lines only.
    if (line.glyphs.empty()) continue;
    // Runs before the line's rectangle is pushed, because paint_glyph takes the current number of
    // rectangles as this line's index.
    paint_line(line);
    const Rect rect = metrics_.normalised(line.rect);
    // The first line replaces the bounds, as uniting would pull in the frame's corner.
    text_.bounds = text_.line_rects.empty() ? rect : text_.bounds.united(rect);
    text_.line_rects.push_back(rect);
  }
  text_.missing.assign(missing_.begin(), missing_.end());
  for (const auto* quads : {&text_.highlights, &text_.decorations, &glyph_quads_}) {
    text_.quads.insert(text_.quads.end(), quads->begin(), quads->end());
  }
}

void LinePainter::paint_line(const PlacedLine& line) {
  std::vector<Segment> segments;
  float pen = line.rect.x;
  for (const std::int32_t index : left_to_right(line.glyphs)) {
    const ShapedGlyph& glyph = line.glyphs[static_cast<std::size_t>(index)];
    // The order is visual, so a group split by bidirectional text can form several segments on one
    // line.
    if (segments.empty() || segments.back().first->group != glyph.group)
      segments.push_back({&glyph, pen, pen});
    // Glyph 0 is the missing-glyph box in OpenType fonts; it is noted, then painted and advanced
    // like the others.
    if (glyph.id == 0) note_missing(glyph);
    paint_glyph(glyph, pen, line.baseline);
    // The pen stays unrounded, so snapping errors do not add up along the line.
    pen += glyph.advance * metrics_.font_size;
    segments.back().right = pen;
  }
  for (const Segment& segment : segments) paint_segment(segment, line);
}

void LinePainter::paint_segment(const Segment& segment, const PlacedLine& line) {
  const qlm_domain::InlineStyle& style = shaped_.groups[segment.first->group];
  const auto band = [&](float top, float height) {
    return metrics_.normalised({segment.left, top, segment.right - segment.left, height});
  };
  const auto rule = [&](const DecorationMetrics& decoration) {
    // Whole pixels and at least one: 0.2 becomes 1, 1.3 becomes 2.
    const float thickness = std::ceil(std::max(1.0F, decoration.thickness * metrics_.font_size));
    text_.decorations.push_back(
        {.rect = band(line.baseline - decoration.offset * metrics_.font_size, thickness),
         .color = color_of(*segment.first)});
  };
  // The first glyph's face sets the rules for the whole segment, so they stay level across
  // fallback faces.
  const FaceMetrics& face = shaped_.fonts[segment.first->font].face->metrics();
  if (style.highlight)
    text_.highlights.push_back({.rect = band(line.rect.y, line.rect.h), .color = *style.highlight});
  if (style.underline) rule(face.underline);
  if (style.strike) rule(face.strike);
}

void LinePainter::paint_glyph(const ShapedGlyph& glyph, float pen, float baseline) {
  // Snapping comes before the split, so rounding up carries into the next pixel. If there were 4
  // bins, 10.3 would become 10.25, pixel 10 and bin 1, and 10.95 would become pixel 11 and bin 0.
  const float snapped =
      std::round((pen + glyph.x_offset * metrics_.font_size) * subpixel_bins) / subpixel_bins;
  const float whole = std::floor(snapped);
  const ShapedFont& font = shaped_.fonts[glyph.font];
  LaidGlyph laid{
      .x = saturating_cast<std::int32_t>(whole),
      .y = saturating_cast<std::int32_t>(std::round(baseline - glyph.y_offset * metrics_.font_size)),
      .line = static_cast<std::uint32_t>(text_.line_rects.size()),
      .request = {.face = font.face,
                  .size = metrics_.font_size,
                  .glyph = glyph.id,
                  .x_bin = saturating_cast<std::uint8_t>((snapped - whole) * subpixel_bins),
                  .synthetic_italic = font.synthetic_italic}};
  // A glyph without a placement gets neither a quad nor a LaidGlyph, which keeps the two lists in
  // step.
  if (const auto placement = atlas_.place(laid.request)) {
    glyph_quads_.push_back(text_.glyph_quad(*placement, laid.x, laid.y, color_of(glyph)));
    text_.glyphs.push_back(std::move(laid));
  }
}

// The characters that the face lacks; all of the glyph's, when shaping failed on characters it has.
void LinePainter::note_missing(const ShapedGlyph& glyph) {
  // Counts glyphs, while missing_ holds distinct characters: the same lacking letter twice adds 2
  // here and 1 there.
  ++text_.missing_glyphs;
  const auto cluster =
      std::u16string_view(shaped_.shown).substr(glyph.cluster, glyph.cluster_end - glyph.cluster);
  // Decoding to UTF-32 makes a surrogate pair one character.
  const std::u32string characters = qlm_base::to_utf32(qlm_base::from_utf16(cluster));
  std::u32string lacking = characters;
  std::erase_if(lacking,
                [&](char32_t character) { return shaped_.fonts[glyph.font].face->covers(character); });
  for (const char32_t character : lacking.empty() ? characters : lacking) missing_.insert(character);
}

qlm_domain::Rgba LinePainter::color_of(const ShapedGlyph& glyph) const {
  return shaped_.groups[glyph.group].color.value_or(color_);
}

}  // namespace qlm_text
