/*
 * Turns one glyph of a typeface into a tight rectangle of 8-bit coverage. `render` opens the face
 * once per rasteriser, loads the outline into the face's glyph slot, slants and shifts it there,
 * then takes a private copy to stroke if asked and to fill. Any step that fails ends in an empty
 * answer, and scope guards release the FreeType objects on the way out. The face's size and slot
 * are overwritten by each load, so nothing may rely on them between calls.
 */
#include "core/qlm-text/atlas/glyph_rasteriser.h"

#include <freetype/freetype.h>
#include <freetype/ftcolor.h>
#include <freetype/ftglyph.h>
#include <freetype/ftmm.h>
#include <freetype/ftoutln.h>
#include <freetype/ftstroke.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <span>

#include "core/qlm-base/scope_guard.h"
#include "core/qlm-text/atlas/atlas_page.h"
#include "core/qlm-text/fonts/face.h"

namespace qlm_text {
namespace {

constexpr FT_Fixed fixed_one = 1 << 16;
constexpr FT_Fixed miter_limit = 4 * fixed_one;
constexpr auto slant = static_cast<FT_Fixed>(0.24932802 * fixed_one);  // tan 14°

// FreeType measures outlines in 64ths of a pixel: an offset of 0.25 becomes 16.
FT_Pos to_26_6(float pixels) { return std::lround(pixels * 64); }

// Sets the weight axis of a variable font to the wanted weight, held to the axis's range: 1000 on
// an axis from 100 to 900 gives 900. Other axes get their defaults. A font without axes keeps its
// own weight.
void select_weight(FT_Library library, FT_Face face, std::uint16_t weight) {
  FT_MM_Var* variations = nullptr;
  if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &variations) != 0) return;
  const qlm_base::ScopeGuard release([&] { FT_Done_MM_Var(library, variations); });
  std::vector<FT_Fixed> coordinates;
  for (const FT_Var_Axis& axis : std::span(variations->axis, variations->num_axis)) {
    // Not std::clamp: a damaged font may state a minimum above its maximum.
    const FT_Fixed wanted = std::max(axis.minimum, std::min(weight * fixed_one, axis.maximum));
    coordinates.push_back(axis.tag == FT_MAKE_TAG('w', 'g', 'h', 't') ? wanted : axis.def);
  }
  FT_Set_Var_Design_Coordinates(face, variations->num_axis, coordinates.data());
}

bool is_coloured(FT_Face face, std::uint16_t glyph) {
  FT_UInt layer = 0;
  FT_UInt colour = 0;
  // The iterator must start zeroed, which is how FreeType knows to begin at the first layer.
  FT_LayerIterator layers{};
  return FT_HAS_COLOR(face) && FT_Get_Color_Glyph_Layer(face, glyph, &layer, &colour, &layers) != 0;
}

bool load_outline(FT_Face face, std::uint16_t glyph, const GlyphRendering& rendering) {
  // With no resolution given, FreeType reads the height as 26.6 pixels rather than points.
  FT_Size_RequestRec size{.type = FT_SIZE_REQUEST_TYPE_NOMINAL, .height = to_26_6(rendering.size)};
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (rendering.hinted ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);
  if (FT_Request_Size(face, &size) != 0 || FT_Load_Glyph(face, glyph, flags) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) return false;
  const FT_Matrix skew{fixed_one, slant, 0, fixed_one};
  if (rendering.slanted) FT_Outline_Transform(&face->glyph->outline, &skew);
  FT_Outline_Translate(&face->glyph->outline, to_26_6(rendering.x_offset), 0);
  return true;
}

bool stroke(FT_Library library, FT_Glyph& glyph, float width) {
  FT_Stroker stroker = nullptr;
  if (FT_Stroker_New(library, &stroker) != 0) return false;
  const qlm_base::ScopeGuard release([&] { FT_Stroker_Done(stroker); });
  FT_Stroker_Set(stroker, to_26_6(width / 2), FT_STROKER_LINECAP_BUTT, FT_STROKER_LINEJOIN_MITER_FIXED,
                 miter_limit);
  // The stroker works on a copy of the handle. On success FreeType has freed the old glyph and the
  // caller's handle moves to the new one; on failure the caller still owns the glyph it passed in.
  FT_Glyph stroked = glyph;
  if (FT_Glyph_Stroke(&stroked, stroker, /*destroy=*/1) != 0) return false;
  glyph = stroked;
  return true;
}

std::optional<GlyphImage> fill(FT_Library library, FT_Glyph glyph) {
  FT_BBox box{};
  // The box is rounded outwards to whole pixels: an outline from 1.3 to 5.2 across gives 1 to 6,
  // so the image is 5 wide with a left of 1. Checking the size before the resize bounds the
  // allocation to what one atlas page can hold.
  FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
  GlyphImage image{.width = static_cast<std::uint32_t>(box.xMax - box.xMin),
                   .height = static_cast<std::uint32_t>(box.yMax - box.yMin),
                   .left = static_cast<std::int32_t>(box.xMin),
                   .top = static_cast<std::int32_t>(box.yMax)};
  if (image.width == 0 || image.height == 0 || !AtlasPage::could_hold(image.width, image.height))
    return std::nullopt;

  image.coverage.resize(std::size_t{image.width} * image.height);
  const FT_Bitmap target{.rows = image.height,
                         .width = image.width,
                         .pitch = static_cast<int>(image.width),
                         .buffer = image.coverage.data(),
                         .num_grays = 256,
                         .pixel_mode = FT_PIXEL_MODE_GRAY};
  // The cast holds because `load_outline` accepts only outlines and stroking yields another. The
  // shift, in 64ths, puts the box's lower left corner at the bitmap's origin.
  FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
  FT_Outline_Translate(&outline, -box.xMin * 64, -box.yMin * 64);
  if (FT_Outline_Get_Bitmap(library, &outline, &target) != 0) return std::nullopt;
  return image;
}

}  // namespace

GlyphRasteriser::GlyphRasteriser() {
  if (FT_Init_FreeType(&library_) != 0) throw std::bad_alloc();
}

// Closes the opened faces too. It runs before `faces_` is destroyed, so the font bytes outlast the
// faces that read them.
GlyphRasteriser::~GlyphRasteriser() { FT_Done_FreeType(library_); }

bool GlyphRasteriser::can_draw_at(float size) { return size > 0 && size <= atlas_side; }

FT_Face GlyphRasteriser::open(const std::shared_ptr<const Typeface>& face) {
  // The map's key keeps the typeface alive, which matters because FreeType reads the font from the
  // caller's memory without copying it. A refused face stays in the map as null and is not tried
  // again.
  const auto [entry, is_new] = faces_.try_emplace(face);
  FT_Face& opened = entry->second;
  if (is_new &&
      FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(face->file().data()),
                         static_cast<FT_Long>(face->file().size()), face->id().index, &opened) == 0) {
    select_weight(library_, opened, face->weight());
  }
  return opened;
}

std::optional<GlyphImage> GlyphRasteriser::render(const std::shared_ptr<const Typeface>& face,
                                                  std::uint16_t glyph, const GlyphRendering& rendering) {
  if (!face || !can_draw_at(rendering.size)) return std::nullopt;
  FT_Face opened = open(face);
  if (opened == nullptr || is_coloured(opened, glyph) || !load_outline(opened, glyph, rendering))
    return std::nullopt;

  FT_Glyph outline = nullptr;
  if (FT_Get_Glyph(opened->glyph, &outline) != 0) return std::nullopt;
  // The guard captures the handle by reference, so it frees the stroked glyph when `stroke` has
  // replaced the first one.
  const qlm_base::ScopeGuard release([&] { FT_Done_Glyph(outline); });
  if (rendering.stroke > 0 && !stroke(library_, outline, rendering.stroke)) return std::nullopt;
  return fill(library_, outline);
}

}  // namespace qlm_text
