/*
 * Wraps shaped paragraphs at one font size and places the lines in the box. BoxMetrics::of turns
 * canvas fractions into pixels and refuses values that would break the later divisions. Wrapping
 * works in ems, so one shaping serves any font size, and only the finished lines become pixels.
 * The placed lines are spans into the shaping's glyphs, not copies.
 */
#include "core/qlm-text/layout/prepared.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qlm_text {
namespace {

using qlm_domain::Align;
using qlm_domain::Rect;
using qlm_domain::VAlign;

// A range of indices into the shaped glyphs; the width stops at the last ink.
struct WrappedLine {
  std::size_t first = 0;
  std::size_t end = 0;
  float width_em = 0;
};

bool is_positive(float value) { return std::isfinite(value) && value > 0; }

// Greedy wrapping: a word starts a new line when its ink would pass the limit. With a limit of 10
// and words 5 wide with 4 of ink, the second ends at 5 + 4 = 9 and fits, while the third would end
// at 14 and moves down.
void wrap_paragraph(std::span<const Word> words, float max_width_em, std::vector<WrappedLine>& lines) {
  const std::size_t first = words.empty() ? 0 : words.front().first;
  WrappedLine line{first, first};
  float pen = 0;
  for (const Word& word : words) {
    // A word of blanks only moves the pen; it neither breaks the line nor extends it.
    if (word.ink_end > word.first) {
      // A line without ink is not broken, so a word wider than the box gets a line of its own and
      // sticks out.
      if (line.end > line.first && pen + word.ink_width > max_width_em) {
        lines.push_back(line);
        line.first = word.first;
        pen = 0;
      }
      line.end = word.ink_end;
      line.width_em = pen + word.ink_width;
    }
    pen += word.width;
  }
  // Pushed even when empty, so a blank paragraph still takes up a line.
  lines.push_back(line);
}

float share_before(Align align) { return align == Align::Left ? 0 : align == Align::Centre ? 0.5F : 1; }
float share_before(VAlign align) { return align == VAlign::Top ? 0 : align == VAlign::Middle ? 0.5F : 1; }

// How far below the middle of the line its baseline lies, in ems, when its tallest faces are centred in it.
float baseline_drop(const ShapedText& shaped, std::span<const ShapedGlyph> glyphs) {
  const auto metrics_of = [&](std::size_t font) -> const FaceMetrics& {
    return shaped.fonts[font].face->metrics();
  };
  // A line without glyphs measures by font 0, so the list must hold at least one font;
  // FontChooser's constructor sees to that.
  FaceMetrics tallest = metrics_of(glyphs.empty() ? 0 : glyphs.front().font);
  if (shaped.fonts.size() > 1) {
    for (const ShapedGlyph& glyph : glyphs) {
      tallest.ascent = std::max(tallest.ascent, metrics_of(glyph.font).ascent);
      tallest.descent = std::max(tallest.descent, metrics_of(glyph.font).descent);
    }
  }
  // With ascent 0.9 and descent 0.3 the drop is 0.3, which leaves 0.6 on either side of the
  // middle.
  return (tallest.ascent - tallest.descent) / 2;
}

}  // namespace

std::optional<BoxMetrics> BoxMetrics::of(const TextInput& input) {
  const float height = input.canvas_height;
  // The size is a fraction of the canvas height, and the line height a multiple of the size: 0.05
  // on 1080 pixels gives 54, and 1.2 times that 64.8.
  const float font_size = input.style.size * height;
  const float line_height = input.style.line_height * font_size;
  if (!is_positive(height) || input.aspect.w == 0 || input.aspect.h == 0) return std::nullopt;
  if (!is_positive(font_size) || !is_positive(line_height)) return std::nullopt;
  const float width = input.aspect.w * height / input.aspect.h;
  const Rect& frame = input.frame;
  return BoxMetrics{.canvas_width = width,
                    .canvas_height = height,
                    .font_size = font_size,
                    .line_height = line_height,
                    .box = {frame.x * width, frame.y * height, frame.w * width, frame.h * height},
                    .align = input.style.align,
                    .valign = input.style.valign};
}

Rect BoxMetrics::normalised(const Rect& pixels) const {
  return {pixels.x / canvas_width, pixels.y / canvas_height, pixels.w / canvas_width,
          pixels.h / canvas_height};
}

std::vector<PlacedLine> Prepared::lines(std::size_t first, std::size_t end) const {
  const Rect& box = metrics.box;
  std::vector<WrappedLine> wrapped;
  for (const auto& words : shaped.paragraphs) wrap_paragraph(words, box.w / metrics.font_size, wrapped);
  end = std::min(end, wrapped.size());
  // Clamped after end, so a window past the text is empty: with 5 lines, first 7 becomes 5.
  first = std::min(first, end);

  const float text_height = static_cast<float>(end - first) * metrics.line_height;
  // Text taller than the box makes the free space negative: 140 in a box of 100, set to the
  // middle, starts 20 above it.
  const float text_top = box.y + (box.h - text_height) * share_before(metrics.valign);
  std::vector<PlacedLine> placed;
  placed.reserve(end - first);
  for (const WrappedLine& line : std::span(wrapped).subspan(first, end - first)) {
    const auto glyphs = std::span(shaped.glyphs).subspan(line.first, line.end - line.first);
    const float width = line.width_em * metrics.font_size;
    // Here free space stops at 0, so a line that is too wide starts at the box's left edge under
    // any alignment.
    const float left = box.x + std::max(0.0F, box.w - width) * share_before(metrics.align);
    const float top = text_top + static_cast<float>(placed.size()) * metrics.line_height;
    placed.push_back(
        {.glyphs = glyphs,
         .rect = {left, top, width, metrics.line_height},
         .baseline = top + metrics.line_height / 2 + baseline_drop(shaped, glyphs) * metrics.font_size});
  }
  return placed;
}

std::vector<PlacedLine> Prepared::lines() const { return lines(0, std::numeric_limits<std::size_t>::max()); }

bool Prepared::overflows(std::span<const PlacedLine> lines) const {
  return std::ranges::any_of(lines, [&](const PlacedLine& line) {
    // A baseline exactly on an edge still counts as inside.
    return line.baseline < metrics.box.y || line.baseline > metrics.box.bottom();
  });
}

}  // namespace qlm_text
