// The title bar's pill, which says in a word what the audience screens show. Plain values.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/live/live_state.h"
#include "models/live/wall/wall_act.h"
#include "models/outputs/output_row.h"

namespace qlm {

enum class WallTone : std::uint8_t { idle, live, held };
enum class WallPillMenuAction : std::uint8_t { openOutputs, showLogo, goDark, separator, note };

struct WallPillMenuEntry {
  QString title;
  WallPillMenuAction action{};

  bool operator==(const WallPillMenuEntry&) const = default;
};

struct WallPill {
  WallState state = WallState::noScreens;
  // Outputs that are connected or need no screen.
  int carrying = 0;
  int configured = 0;
  // An output is unplugged while the service is on the wall.
  bool hasFault = false;

  [[nodiscard]] static WallPill pill(LiveOverride override, bool isFrozen, bool isOnAir,
                                     const std::vector<OutputRow>& rows);
  [[nodiscard]] static std::vector<WallPillMenuEntry> menu(const std::vector<OutputRow>& rows);

  // "2 SCREENS", or "2 / 3" while the service is on.
  [[nodiscard]] std::optional<QString> countText() const;
  [[nodiscard]] WallTone tone() const;
  bool operator==(const WallPill&) const = default;
};

// Nothing for a span that is negative or not finite.
[[nodiscard]] std::optional<QString> wallElapsedText(Seconds elapsed);

}  // namespace qlm
