/*
 * Turns a glyph's place in the atlas into a quad in canvas fractions, and keeps the page it
 * samples.
 */
#include "core/qlm-text/layout/laid_out_text.h"

#include <algorithm>

namespace qlm_text {

TextQuad LaidOutText::glyph_quad(const AtlasPlacement& placement, std::int32_t x, std::int32_t y,
                                 qlm_domain::Rgba color) {
  if (std::ranges::find(pages, placement.page) == pages.end()) pages.push_back(placement.page);
  const float left = static_cast<float>(x) + static_cast<float>(placement.left);
  // Canvas y grows downward but placement.top counts upward: y 100 and top 30 give row 70.
  const float top = static_cast<float>(y) - static_cast<float>(placement.top);
  const float width = canvas_width();
  return {.atlas = placement.page->resource(),
          .rect = {left / width, top / canvas_height, placement.texels.width / width,
                   placement.texels.height / canvas_height},
          .color = color,
          .texels = placement.texels};
}

}  // namespace qlm_text
