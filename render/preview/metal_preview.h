// Makes the renderer the engine's preview backend. Any thread.
#pragma once

#include "core/include/quillmere.h"

extern "C" {

// The callback that the engine is given; `userdata` is a PreviewRenderer.
QLM_EXPORT QlmStatus qlm_render_metal_preview(void* userdata, const QlmFrame* frame, uint32_t width,
                                              uint32_t height, uint8_t* out);
// Why the calling thread's last preview failed, or "". Never null.
QLM_EXPORT const char* qlm_render_metal_preview_last_error(void);
}

namespace qlm::MetalPreview {

// Answers the engine's status. Throws RenderMetalError when there is no OpenGL to draw with.
QlmStatus registerWith(QlmCore* core);

}  // namespace qlm::MetalPreview
