// A short single-line label as a coverage bitmap, in the compiled-in Inter SemiBold. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qlm_text {

struct LabelCoverage {
  std::vector<std::uint8_t> bytes;  // rows top first
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// `size` is in pixels. Nothing when it is not a size that glyphs can be drawn at.
std::optional<LabelCoverage> label_coverage(std::string_view text, float size);

}  // namespace qlm_text
