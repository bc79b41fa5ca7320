// A shaped text box wrapped at one size, in canvas pixels. It borrows the shaping, and so lasts
// only until its engine shapes another box.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/qlm-text/layout/shaped_text.h"
#include "core/qlm-text/layout/text_input.h"

namespace qlm_text {

struct BoxMetrics {
  float canvas_width = 0;
  float canvas_height = 0;
  float font_size = 0;
  float line_height = 0;
  qlm_domain::Rect box;
  qlm_domain::Align align{};
  qlm_domain::VAlign valign{};

  // Nothing for a box that cannot be laid out.
  static std::optional<BoxMetrics> of(const TextInput& input);

  [[nodiscard]] qlm_domain::Rect normalised(const qlm_domain::Rect& pixels) const;
};

// A line in its place on the canvas. Blanks at its end are left out, so that they do not push
// centred text aside.
struct PlacedLine {
  std::span<const ShapedGlyph> glyphs;
  qlm_domain::Rect rect;
  float baseline = 0;
};

struct Prepared {
  const ShapedText& shaped;
  BoxMetrics metrics;

  // The lines from `first` up to `end`, aligned in the box as if they were the whole text.
  [[nodiscard]] std::vector<PlacedLine> lines(std::size_t first, std::size_t end) const;
  [[nodiscard]] std::vector<PlacedLine> lines() const;

  // Only a baseline outside the box counts: not a descender, nor a word that is too wide.
  [[nodiscard]] bool overflows(std::span<const PlacedLine> lines) const;
};

}  // namespace qlm_text
