// How layout asks for glyph images. A sink is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/qlm-text/atlas/atlas_page.h"

namespace qlm_text {

class Typeface;

// Glyphs are positioned to a quarter of a pixel horizontally.
inline constexpr int subpixel_bins = 4;

struct GlyphRequest {
  std::shared_ptr<const Typeface> face;
  float size = 0;    // pixels
  float stroke = 0;  // pixels; 0 for a filled glyph
  std::uint16_t glyph = 0;
  std::uint8_t x_bin = 0;
  bool synthetic_italic = false;

  bool operator==(const GlyphRequest&) const = default;
};

struct AtlasPlacement {
  SharedPage page;
  TexelRect texels;
  std::int32_t left = 0;  // from the glyph's origin to the image's left edge
  std::int32_t top = 0;   // from the baseline up to the image's top edge
};

class AtlasSink {
 public:
  virtual ~AtlasSink() = default;

  // Nothing for a glyph without an image, or one whose page is not frozen yet.
  virtual std::optional<AtlasPlacement> place(const GlyphRequest& request) = 0;
};

// Places nothing, which turns a layout into a measurement.
class NoAtlas final : public AtlasSink {
 public:
  std::optional<AtlasPlacement> place(const GlyphRequest&) override { return std::nullopt; }
};

}  // namespace qlm_text
