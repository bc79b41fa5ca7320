/*
 * Lays text out either to measure it or to draw it. Measuring fits the text against a sink without
 * an atlas. Drawing settles the scale first, places glyphs at that scale, publishes what is
 * pending and adds the effects last.
 */
#include "core/qlm-text/text_layout.h"

#include "core/qlm-text/autofit.h"
#include "core/qlm-text/effects.h"

namespace qlm_text {
namespace {

// Asks for each glyph's outline along with the glyph, so that a new slide freezes one page, not two.
class WithOutlines final : public AtlasSink {
 public:
  WithOutlines(AtlasSink& atlas, float stroke) : atlas_(atlas), stroke_(stroke) {}

  std::optional<AtlasPlacement> place(const GlyphRequest& request) override {
    // The outline's placement is dropped here, since the caller wants only the glyph's own; the
    // request itself is what puts the outline in the atlas.
    if (stroke_ > 0) {
      GlyphRequest outline = request;
      outline.stroke = stroke_;
      atlas_.place(outline);
    }
    return atlas_.place(request);
  }

 private:
  AtlasSink& atlas_;
  float stroke_;
};

}  // namespace

LaidOutText MeasureLayout::lay_out(const TextInput& input, const qlm_domain::AutoFit& autofit) {
  NoAtlas no_atlas;
  return fit(engine_, input, autofit, no_atlas);
}

LaidOutText AtlasLayout::lay_out(const TextInput& input, const qlm_domain::AutoFit& autofit) {
  atlas_.trim();
  const float scale = search(engine_, input, autofit);
  WithOutlines first_pass(atlas_, outline_stroke(input.style.effects, scale, input.canvas_height));
  LaidOutText text = layout_fitted(engine_, input, autofit, first_pass, scale);
  // Publishing comes before a second layout at the same scale, whose placements replace those of
  // the first pass.
  if (atlas_.pending()) {
    atlas_.publish();
    text = layout_fitted(engine_, input, autofit, atlas_, scale);
  }
  expand(text, input.style.effects, atlas_);
  return text;
}

}  // namespace qlm_text
