/*
 * Draws one line of text into a coverage bitmap in two passes. The first maps characters to glyphs
 * and adds up their advances, which sizes the bitmap; the second renders the glyphs and stamps
 * them along a moving pen. There is one glyph per character and no shaping step, so kerning and
 * ligatures do not occur.
 */
#include "core/qlm-text/label.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-text/atlas/glyph_rasteriser.h"
#include "core/qlm-text/fonts/font_db.h"

namespace qlm_text {
namespace {

constexpr std::uint16_t semi_bold = 600;

// Rounds up to keep a partly covered pixel, and gives at least 1 for empty text: 12.2 becomes 13,
// 0 becomes 1.
std::uint32_t pixels_to_hold(float length) {
  return std::max(1U, qlm_base::saturating_cast<std::uint32_t>(std::ceil(length)));
}

// Overlapping glyphs keep the larger coverage; what falls outside the label is cut.
void stamp(LabelCoverage& label, const GlyphImage& image, std::int64_t left, std::int64_t top) {
  const std::int64_t right = std::min<std::int64_t>(left + image.width, label.width);
  const std::int64_t bottom = std::min<std::int64_t>(top + image.height, label.height);
  // Starting at the clipped edge keeps both indices in range: with left at -2, x starts at 0 and
  // reads image column 2.
  for (std::int64_t y = std::max<std::int64_t>(top, 0); y < bottom; ++y) {
    for (std::int64_t x = std::max<std::int64_t>(left, 0); x < right; ++x) {
      std::uint8_t& pixel = label.bytes[static_cast<std::size_t>(y * label.width + x)];
      pixel = std::max(pixel, image.coverage[static_cast<std::size_t>((y - top) * image.width + x - left)]);
    }
  }
}

}  // namespace

std::optional<LabelCoverage> label_coverage(std::string_view text, float size) {
  if (!GlyphRasteriser::can_draw_at(size)) return std::nullopt;
  const auto face = built_in_faces().resolve({.weight = semi_bold}).face.typeface;
  const FaceMetrics& metrics = face->metrics();

  std::vector<std::uint16_t> glyphs;
  float width = 0;
  for (const char32_t character : qlm_base::to_utf32(text)) {
    width += face->advance_em(glyphs.emplace_back(face->glyph_of(character))) * size;
  }
  LabelCoverage label{.width = pixels_to_hold(width),
                      .height = pixels_to_hold((metrics.ascent + metrics.descent) * size)};
  label.bytes.resize(std::size_t{label.width} * label.height);

  GlyphRasteriser rasteriser;
  const std::int64_t baseline = std::lround(metrics.ascent * size);
  float pen = 0;
  for (const std::uint16_t glyph : glyphs) {
    // The whole part picks the column and the rest goes to the rasteriser: a pen at 10.75 gives
    // column 10 and offset 0.75.
    const float column = std::floor(pen);
    if (const auto image =
            rasteriser.render(face, glyph, {.size = size, .x_offset = pen - column, .hinted = true})) {
      stamp(label, *image, std::lround(column) + image->left, baseline - image->top);
    }
    // The pen moves on even when no image was rendered.
    pen += face->advance_em(glyph) * size;
  }
  return label;
}

}  // namespace qlm_text
