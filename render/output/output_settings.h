// Which screens become outputs, and how their windows stand among the others. The rules are asked
// on the main thread.
#pragma once

#include <functional>
#include <map>
#include <string>

class QScreen;

namespace qlm {

enum class OutputPlacement {
  cover,       // over everything on its screen
  background,  // over the desktop, under ordinary windows
};

using ScreenFilter = std::function<bool(const QScreen&)>;
using PlacementRule = std::function<OutputPlacement(const QScreen&)>;

// The menu-bar screen is the desktop's primary screen, where the operator works.
struct OutputSettings {
  static constexpr const char* includeMenuBarScreenKey = "output.include_menu_bar_screen";

  bool includeMenuBarScreen = false;

  [[nodiscard]] static OutputSettings from(const std::map<std::string, std::string>& settings);
  [[nodiscard]] static bool admits(bool isMenuBarScreen, int screenCount, bool includeMenuBarScreen) {
    return includeMenuBarScreen || screenCount == 1 || !isMenuBarScreen;
  }
  [[nodiscard]] ScreenFilter screenFilter() const;

  bool operator==(const OutputSettings&) const = default;
};

}  // namespace qlm
