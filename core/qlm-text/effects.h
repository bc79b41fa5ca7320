// Turns a style's background, shadow and outline into plain quads, so that the renderer need not
// know of them. Their lengths follow the text's autofit scale. On the atlas's thread.
#pragma once

#include "core/qlm-text/layout/laid_out_text.h"

namespace qlm_text {

// The width of the outline's stroke in pixels, or 0 when there is none to draw.
float outline_stroke(const qlm_domain::TextEffects& effects, float scale, float canvas_height);

// Rebuilds the quads as background, highlights, shadow, outlines, decorations, glyphs. Calling it
// again starts afresh. An outline that the atlas cannot place yet is left out.
void expand(LaidOutText& text, const qlm_domain::TextEffects& effects, AtlasSink& atlas);

}  // namespace qlm_text
