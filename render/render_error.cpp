/*
 * Words each GPU set-up failure as one line for the log, through factories that are the only way
 * in, since the constructors are private.
 */
#include "render/render_error.h"

#include <fmt/format.h>

namespace qlm {

RenderMetalError RenderMetalError::noMetalDevice() { return RenderMetalError("no Metal device"); }

RenderMetalError RenderMetalError::noCommandQueue(std::uint32_t display) {
  return RenderMetalError(fmt::format("could not create a command queue for display {}", display));
}

RenderMetalError RenderMetalError::shaderLibraryMissing(std::string_view detail) {
  return RenderMetalError(fmt::format("no Metal shader library: {}", detail));
}

// The message names `origin` first although it is the second argument; swapping the two at a call
// would blame the function for lacking the library.
RenderMetalError RenderMetalError::shaderFunctionMissing(std::string_view name, std::string_view origin) {
  return RenderMetalError(fmt::format(
      "{} has no function named {}; it is stale against render/shaders/manifest.h", origin, name));
}

RenderMetalError RenderMetalError::unknownShader(std::uint32_t id) {
  return RenderMetalError(fmt::format("shader id {} is not in this build's manifest", id));
}

RenderMetalError RenderMetalError::pipelineFailed(std::string_view shader, BlendMode blend,
                                                  std::string_view underlying) {
  return RenderMetalError(
      fmt::format("could not build the {}/{} pipeline: {}", shader, nameOf(blend), underlying));
}

// Zero bytes means that no size applies: `what` alone gives "could not create X", while 4096 gives
// "could not allocate X (4096 bytes)".
RenderMetalError RenderMetalError::allocationFailed(std::string_view what, std::size_t bytes) {
  return RenderMetalError(bytes == 0 ? fmt::format("could not create {}", what)
                                     : fmt::format("could not allocate {} ({} bytes)", what, bytes));
}

}  // namespace qlm
