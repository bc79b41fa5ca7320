// Whether an output's picture reaches its screen, and the words for that. Pure.
#pragma once

#include "models/outputs/output_topology.h"

namespace qlm {

// From best to worst.
enum class OutputHealth : std::uint8_t { ok, attention, fault };

[[nodiscard]] OutputHealth health(const OutputRow& row);
// "Showing · 1920×1080", "Unplugged · settings kept".
[[nodiscard]] QString healthText(const OutputRow& row);
// Having no output at all is a fault.
[[nodiscard]] OutputHealth worstHealth(const OutputRows& rows);
// "All 2 screens showing", "1 of 3 needs attention".
[[nodiscard]] QString healthSummary(const OutputRows& rows);
// "1920×1080"; empty unless both are known.
[[nodiscard]] QString pixelSizeText(std::uint32_t width, std::uint32_t height);

}  // namespace qlm
