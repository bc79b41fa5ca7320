// How a quad is combined with what lies under it. Pure.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/include/quillmere.h"

namespace qlm {

enum class BlendMode { normal, add, multiply, screen };

// Reads a quad's blend value; one that this build does not know is `normal`.
[[nodiscard]] constexpr BlendMode blendModeFrom(std::uint32_t value) {
  switch (value) {
    case QLM_BLEND_ADD: return BlendMode::add;
    case QLM_BLEND_MULTIPLY: return BlendMode::multiply;
    case QLM_BLEND_SCREEN: return BlendMode::screen;
    default: return BlendMode::normal;
  }
}

[[nodiscard]] constexpr std::string_view nameOf(BlendMode mode) {
  constexpr std::string_view names[] = {"normal", "add", "multiply", "screen"};
  return names[static_cast<int>(mode)];
}

}  // namespace qlm
