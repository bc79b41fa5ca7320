// Turns placed lines into the quads of a LaidOutText. Lives for one layout.
#pragma once

#include <set>
#include <span>
#include <vector>

#include "core/qlm-text/layout/laid_out_text.h"
#include "core/qlm-text/layout/prepared.h"

namespace qlm_text {

// Keeps references to the shaping, metrics, atlas and output, so these must outlive it. It serves
// one paint call, as the gathered quads and characters are not cleared.
class LinePainter {
 public:
  LinePainter(const Prepared& prepared, qlm_domain::Rgba color, AtlasSink& atlas, LaidOutText& text)
      : shaped_(prepared.shaped), metrics_(prepared.metrics), color_(color), atlas_(atlas), text_(text) {}

  void paint(std::span<const PlacedLine> lines);

 private:
  // Neighbouring glyphs of one inline run.
  struct Segment {
    // The leftmost glyph, whose group, colour and face stand for the whole segment.
    const ShapedGlyph* first = nullptr;
    // Both edges are unsnapped pen positions in canvas pixels.
    float left = 0;
    float right = 0;
  };

  void paint_line(const PlacedLine& line);
  void paint_segment(const Segment& segment, const PlacedLine& line);
  void paint_glyph(const ShapedGlyph& glyph, float pen, float baseline);
  void note_missing(const ShapedGlyph& glyph);
  [[nodiscard]] qlm_domain::Rgba color_of(const ShapedGlyph& glyph) const;

  const ShapedText& shaped_;
  const BoxMetrics& metrics_;
  qlm_domain::Rgba color_;
  AtlasSink& atlas_;
  LaidOutText& text_;
  // Appended to the output last, after the highlights and decorations of all lines.
  std::vector<TextQuad> glyph_quads_;
  std::set<char32_t> missing_;
};

}  // namespace qlm_text
