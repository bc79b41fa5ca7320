// A failure of the renderer's GPU set-up. Callers log its text; the operator never sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "render/blend_mode.h"

namespace qlm {

class RenderMetalError : public std::runtime_error {
 public:
  static RenderMetalError noMetalDevice();
  static RenderMetalError noCommandQueue(std::uint32_t display);
  static RenderMetalError shaderLibraryMissing(std::string_view detail);
  static RenderMetalError shaderFunctionMissing(std::string_view name, std::string_view origin);
  static RenderMetalError unknownShader(std::uint32_t id);
  static RenderMetalError pipelineFailed(std::string_view shader, BlendMode blend,
                                         std::string_view underlying);
  static RenderMetalError allocationFailed(std::string_view what, std::size_t bytes);

 private:
  using std::runtime_error::runtime_error;
};

}  // namespace qlm
