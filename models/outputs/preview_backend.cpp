/*
 * Registers the preview renderer with the core and turns each expected way of failing into an
 * Outcome, so that the caller need not catch RenderMetalError.
 */
#include "models/outputs/preview_backend.h"

#include "platform/log.h"
#include "platform/strings.h"
#include "render/preview/metal_preview.h"
#include "render/render_error.h"

namespace qlm::PreviewBackend {

Outcome registerWith(const CoreClient& core) {
  using enum Outcome::Kind;
  if (!core.rawHandle()) {
    logWarning("core has no handle; previews stay unimplemented");
    return {noHandle};
  }
  try {
    const auto status = static_cast<std::uint32_t>(MetalPreview::registerWith(core.rawHandle()));
    // Zero means the core accepted; another status is kept in the outcome for the caller.
    if (status == 0) return {registered};
    logError("core refused the preview backend ({})", status);
    return {.kind = refused, .status = status};
  } catch (const RenderMetalError& error) {
    logError("no OpenGL preview backend: {}", error.what());
    return {.kind = unavailable, .description = qs(error.what())};
  }
}

}  // namespace qlm::PreviewBackend
