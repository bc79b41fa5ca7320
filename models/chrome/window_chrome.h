// The main window's two modes: which columns each has, what they hold and how wide they may be.
// Plain values; lengths are in points.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace qlm {

enum class WindowMode : std::uint8_t { live, prepare };
// Every region but the outputs drawer is a column of the split view.
enum class ChromeRegion : std::uint8_t { navigator, preview, output, editor, canvas, outputsDrawer };
enum class ChromePane : std::uint8_t {
  serviceList,
  library,
  previewQueue,
  preview,
  songEditor,
  live,
  prepareCanvas,
  outputSettings
};
// Left to right as the title bar shows them; only the command bar is centred.
enum class TitleBarItem : std::uint8_t { modeSwitch, commandBar, outputs, goLive };
enum class ChromeCommand : std::uint8_t {
  choosePlaylist,
  namePlaylist,
  newPlaylist,
  duplicatePlaylist,
  goLive,
  rescan,
  editSong,
  focusCommandBar,
  switchMode,
  openOutputs
};

// Where a window command lives: on the title bar or in a region.
using ChromePlacement = std::variant<TitleBarItem, ChromeRegion>;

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

  // The columns and, in the console, the outputs drawer.
  [[nodiscard]] std::span<const ChromeRegion> regions() const;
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

  [[nodiscard]] static std::span<const TitleBarItem> titleBarItems();
  [[nodiscard]] static TitleBarItem centredTitleBarItem() { return TitleBarItem::commandBar; }
  [[nodiscard]] static bool showsStatusStrip() { return true; }
  [[nodiscard]] std::optional<ChromePlacement> placement(ChromeCommand command) const;
  // No pane sits in two regions of a mode, and the two modes together place every pane.
  [[nodiscard]] static bool isTotal();

  bool operator==(const WindowChromeModel&) const = default;
};

}  // namespace qlm
