#include "render/preview/metal_preview.h"

#include <list>

#include "core/qlm-base/guarded.h"
#include "render/gl/gl_context.h"
#include "render/preview/preview_error.h"
#include "render/preview/preview_renderer.h"
#include "render/render_error.h"

namespace {

thread_local std::string lastError;

}  // namespace

QlmStatus qlm_render_metal_preview(void* userdata, const QlmFrame* frame, uint32_t width, uint32_t height,
                                   uint8_t* out) {
  return qlm::answerToC(lastError, [&] {
    if (userdata == nullptr || frame == nullptr || out == nullptr) throw qlm::PreviewError::nullArguments();
    static_cast<qlm::PreviewRenderer*>(userdata)->render(*frame, width, height, out);
  });
}

const char* qlm_render_metal_preview_last_error(void) { return lastError.c_str(); }

QlmStatus qlm::MetalPreview::registerWith(QlmCore* core) {
  if (!canRenderHeadless()) throw RenderMetalError::noMetalDevice();
  // A backend cannot be unregistered, so its renderer is never destroyed: not even at exit, when
  // the graphics driver may have gone first.
  static auto& registered = *new qlm_base::Guarded<std::list<PreviewRenderer>>;
  PreviewRenderer& renderer = registered.lock()->emplace_back(std::make_unique<CoreResourceProvider>(core));
  return qlm_preview_register(core, qlm_render_metal_preview, &renderer);
}
