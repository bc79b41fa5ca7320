// The six lines of the diagnostics overlay. Plain values; writing them allocates nothing.
#pragma once

#include <array>
#include <string_view>

#include "platform/screens/screen_identity.h"
#include "render/output/timing/frame_stats.h"

namespace qlm {

struct HudLine {
  static constexpr std::size_t columns = 56;

  std::array<char, columns> bytes{};
  std::size_t count = 0;
  bool truncated = false;
  bool alert = false;  // drawn in red

  [[nodiscard]] std::string_view text() const { return {bytes.data(), count}; }
};

using HudText = std::array<HudLine, 6>;

[[nodiscard]] HudText hudText(const ScreenIdentity& identity, std::uint8_t slot,
                              const FrameStats::Summary& summary, std::uint64_t totalDropped);

}  // namespace qlm
