// The main window's two modes: which columns each has, what they hold and how wide they may be.
// Plain values; lengths are in points.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace qlm {

enum class WindowMode : std::uint8_t { live, prepare };
enum class ChromeRegion : std::uint8_t { navigator, preview, output, editor, canvas };
enum class ChromePane : std::uint8_t {
  serviceList,
  library,
  previewQueue,
  preview,
  songEditor,
  live,
  prepareCanvas
};

// The names under which preferences are stored.
[[nodiscard]] QString rawName(WindowMode mode);
[[nodiscard]] QString rawName(ChromeRegion region);
[[nodiscard]] QString pillTitle(WindowMode mode);
[[nodiscard]] WindowMode toggled(WindowMode mode);

struct WindowChromeModel {
  struct WeightedPane {
    ChromePane pane;
    // Its share of the column's height.
    int weight = 1;
  };

  // The two columns beside a divider, with the outer edge of each.
  struct Divider {
    ChromeRegion left;
    double start = 0;
    ChromeRegion right;
    double end = 0;
    double thickness = 1;
  };

  WindowMode mode = WindowMode::live;

  // Left to right, and top to bottom.
  [[nodiscard]] std::span<const ChromeRegion> columns() const;
  [[nodiscard]] std::vector<WeightedPane> panes(ChromeRegion region) const;

  [[nodiscard]] static double minimumThickness(ChromeRegion region);
  [[nodiscard]] static std::optional<double> restingThickness(ChromeRegion region);
  // The widest that a drag may make a column, on a screen whose work area is so wide.
  [[nodiscard]] std::optional<double> draggedCeiling(ChromeRegion region, double workArea) const;
  [[nodiscard]] double clampedThickness(ChromeRegion region, double width, double workArea) const;
  // When the two columns cannot both have their minimum, the left one does.
  [[nodiscard]] double clampedDividerPosition(double position, const Divider& divider, double workArea) const;

  // The one column that takes up the slack when the window is resized.
  [[nodiscard]] bool isAbsorber(ChromeRegion region) const;
  [[nodiscard]] bool keepsDraggedWidth(ChromeRegion region) const;
  [[nodiscard]] bool resetsOnDoubleClick(ChromeRegion region) const;

  // What the console's other columns leave for the navigator.
  [[nodiscard]] static double consoleNavigatorWidth(
      double splitWidth, double dividerThickness,
      const std::function<std::optional<double>(ChromeRegion)>& keptWidth);

  bool operator==(const WindowChromeModel&) const = default;
};

}  // namespace qlm
