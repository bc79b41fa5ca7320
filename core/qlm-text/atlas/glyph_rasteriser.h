// Glyph outlines as coverage, through FreeType. FreeType's objects cannot be shared, so a
// rasteriser belongs to one thread at a time and opens each face for itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace qlm_text {

class Typeface;

struct GlyphImage {
  std::vector<std::uint8_t> coverage;  // rows top first
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
};

// Lengths are pixels.
struct GlyphRendering {
  float size = 0;
  float stroke = 0;  // draws the outline's edge this wide instead of filling it
  float x_offset = 0;
  bool slanted = false;
  bool hinted = false;
};

class GlyphRasteriser {
 public:
  GlyphRasteriser();
  GlyphRasteriser(const GlyphRasteriser&) = delete;
  GlyphRasteriser& operator=(const GlyphRasteriser&) = delete;
  ~GlyphRasteriser();

  static bool can_draw_at(float size);

  // Nothing for a glyph that is blank, coloured, damaged, or too large for an atlas page.
  std::optional<GlyphImage> render(const std::shared_ptr<const Typeface>& face, std::uint16_t glyph,
                                   const GlyphRendering& rendering);

 private:
  // Null for a face that FreeType refuses.
  FT_FaceRec_* open(const std::shared_ptr<const Typeface>& face);

  FT_LibraryRec_* library_ = nullptr;
  std::map<std::shared_ptr<const Typeface>, FT_FaceRec_*> faces_;  // closed with the library
};

}  // namespace qlm_text
