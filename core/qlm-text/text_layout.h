// What scene builders lay a text element out through: autofit, then glyphs and effects. Each
// adapter borrows its engine and atlas, and belongs to their thread.
#pragma once

#include "core/qlm-text/atlas/atlas_cache.h"
#include "core/qlm-text/layout/layout_engine.h"

namespace qlm_text {

class TextLayout {
 public:
  virtual ~TextLayout() = default;
  virtual LaidOutText lay_out(const TextInput& input, const qlm_domain::AutoFit& autofit) = 0;
};

// Finds the scale, lines and bounds, and places no glyph.
class MeasureLayout final : public TextLayout {
 public:
  explicit MeasureLayout(LayoutEngine& engine) : engine_(engine) {}
  LaidOutText lay_out(const TextInput& input, const qlm_domain::AutoFit& autofit) override;

 private:
  LayoutEngine& engine_;
};

// Answers text that is ready to draw: every glyph and outline lies on a frozen page, and
// LaidOutText::pages are the pages to hand to the renderer.
class AtlasLayout final : public TextLayout {
 public:
  AtlasLayout(LayoutEngine& engine, AtlasCache& atlas) : engine_(engine), atlas_(atlas) {}
  LaidOutText lay_out(const TextInput& input, const qlm_domain::AutoFit& autofit) override;

 private:
  LayoutEngine& engine_;
  AtlasCache& atlas_;
};

}  // namespace qlm_text
