// Renders one frame of an output into a PNG file, with no window and no screen. It blocks its
// caller, which may be any thread but the engine's event thread.
#pragma once

#include "core/include/quillmere.h"

#ifdef __cplusplus
extern "C" {
#endif

// Called once the headless output is registered, to set the engine up for the render.
typedef QlmStatus (*QlmOffscreenPrepare)(QlmCore* core, uint64_t output, void* userdata);

// The output is registered under `output` for the length of the call. `prepare` may be null.
QLM_EXPORT QlmStatus qlm_render_metal_offscreen(QlmCore* core, uint64_t output, uint32_t width,
                                                uint32_t height, uint64_t atNs, const char* pngPath,
                                                QlmOffscreenPrepare prepare, void* userdata);
// Why the calling thread's last offscreen render failed, or "". Never null.
QLM_EXPORT const char* qlm_render_metal_offscreen_last_error(void);

#ifdef __cplusplus
}
#endif
