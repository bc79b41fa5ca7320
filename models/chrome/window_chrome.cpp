/*
 * Answers layout questions for the main window from its mode alone. One table gives each region
 * its name and width limits, and the mode selects the regions and columns; panes, width clamping
 * and command placement build on these two. Nothing is cached, so a change of mode takes effect at
 * the next call. Widths that the user has kept come in as arguments and are not stored here.
 */
#include "models/chrome/window_chrome.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace qlm {
namespace {

using enum ChromeRegion;

struct RegionTraits {
  // Reaches stored preferences through rawName, so renaming one loses touch with what was saved
  // under the old name.
  const char* name;
  double minimum;
  // The width used when none has been kept; empty for a region without one.
  std::optional<double> resting;
  std::optional<double> maximum;
};

// The switch has no default, so a new region needs its own case here or the call runs into
// std::unreachable.
RegionTraits traitsOf(ChromeRegion region) {
  switch (region) {
    case navigator: return {.name = "navigator", .minimum = 280};
    case preview: return {.name = "preview", .minimum = 300, .resting = 451};
    case output: return {.name = "output", .minimum = 300, .resting = 451};
    case editor: return {.name = "editor", .minimum = 320};
    case canvas: return {.name = "canvas", .minimum = 280, .maximum = 420};
    case outputsDrawer: return {.name = "outputsDrawer", .minimum = 0};
  }
  std::unreachable();
}

template <class T>
bool holds(std::span<const T> values, T value) {
  return std::ranges::find(values, value) != values.end();
}

bool hasColumn(const WindowChromeModel& chrome, ChromeRegion region) {
  return holds(chrome.columns(), region);
}

bool hasRegion(const WindowChromeModel& chrome, ChromeRegion region) {
  return holds(chrome.regions(), region);
}

}  // namespace

QString rawName(WindowMode mode) { return mode == WindowMode::live ? "live" : "prepare"; }

QString rawName(ChromeRegion region) { return traitsOf(region).name; }

QString pillTitle(WindowMode mode) { return mode == WindowMode::live ? "CONSOLE" : "EDITOR"; }

WindowMode toggled(WindowMode mode) {
  return mode == WindowMode::live ? WindowMode::prepare : WindowMode::live;
}

std::span<const ChromeRegion> WindowChromeModel::regions() const {
  static constexpr ChromeRegion console[] = {navigator, preview, output, outputsDrawer};
  static constexpr ChromeRegion workshop[] = {navigator, editor, canvas};
  // The two arrays differ in length and so in type, which is why one branch must be made a span by
  // hand. In columns() both hold three, and the conversion happens on return.
  return mode == WindowMode::live ? std::span<const ChromeRegion>(console) : workshop;
}

std::span<const ChromeRegion> WindowChromeModel::columns() const {
  static constexpr ChromeRegion console[] = {navigator, preview, output};
  static constexpr ChromeRegion workshop[] = {navigator, editor, canvas};
  return mode == WindowMode::live ? console : workshop;
}

std::vector<WindowChromeModel::WeightedPane> WindowChromeModel::panes(ChromeRegion region) const {
  // The drawer holds the output settings in both modes, although only the console opens it.
  if (region == outputsDrawer) return {{ChromePane::outputSettings}};
  // A column of the other mode holds nothing: asking for the editor in the console gives an empty
  // list.
  if (!hasColumn(*this, region)) return {};
  switch (region) {
    case navigator: return {{ChromePane::serviceList}, {ChromePane::library}};
    // The queue has weight 2 and the preview the default 1, so they take two thirds and one third
    // of the height.
    case preview: return {{ChromePane::previewQueue, 2}, {ChromePane::preview}};
    case output: return {{ChromePane::live}};
    case editor: return {{ChromePane::songEditor}};
    case canvas: return {{ChromePane::prepareCanvas}};
    case outputsDrawer: break;
  }
  std::unreachable();
}

double WindowChromeModel::minimumThickness(ChromeRegion region) { return traitsOf(region).minimum; }

std::optional<double> WindowChromeModel::restingThickness(ChromeRegion region) {
  return traitsOf(region).resting;
}

// Only the console's output depends on the screen: a work area of 1511 gives 755, and one of 500
// gives 300, because half of it would fall below the minimum. Elsewhere the table decides, and an
// empty answer means no ceiling.
std::optional<double> WindowChromeModel::draggedCeiling(ChromeRegion region, double workArea) const {
  if (region != output || mode != WindowMode::live) return traitsOf(region).maximum;
  return std::max(minimumThickness(output), std::floor(workArea / 2));
}

// The minimum is applied last, so it wins over the ceiling. A canvas of 500 becomes 420 and one of
// 200 becomes 280; a region without a ceiling is held only from below. The drawer is not a column
// and keeps the width it is given.
double WindowChromeModel::clampedThickness(ChromeRegion region, double width, double workArea) const {
  if (region == outputsDrawer) return width;
  return std::max(minimumThickness(region),
                  std::min(width, draggedCeiling(region, workArea).value_or(width)));
}

// The right column is clamped first and the left one last, so the left has the final word. In the
// console, take a preview starting at 280, an output ending at 1280, a divider of 1 and a position
// of 1100. The output would get 1279 - 1100 = 179 and is raised to 300, which moves the divider to
// 979; the preview's 699 is allowed, so 979 is the answer.
double WindowChromeModel::clampedDividerPosition(double position, const Divider& divider,
                                                 double workArea) const {
  const double rightEdge = divider.end - divider.thickness;
  const double forRight = rightEdge - clampedThickness(divider.right, rightEdge - position, workArea);
  return divider.start + clampedThickness(divider.left, forRight - divider.start, workArea);
}

bool WindowChromeModel::isAbsorber(ChromeRegion region) const {
  return region == (mode == WindowMode::live ? navigator : editor);
}

// The absorber is left out because its width is whatever the other columns leave over.
bool WindowChromeModel::keepsDraggedWidth(ChromeRegion region) const {
  return hasColumn(*this, region) && !isAbsorber(region);
}

std::span<const TitleBarItem> WindowChromeModel::titleBarItems() {
  static constexpr TitleBarItem items[] = {TitleBarItem::modeSwitch, TitleBarItem::commandBar,
                                           TitleBarItem::outputs, TitleBarItem::goLive};
  return items;
}

std::optional<ChromePlacement> WindowChromeModel::placement(ChromeCommand command) const {
  using enum ChromeCommand;
  const auto onTitleBar = [](TitleBarItem item) -> std::optional<ChromePlacement> {
    if (!holds(titleBarItems(), item)) return std::nullopt;
    return item;
  };
  switch (command) {
    case choosePlaylist:
    case namePlaylist:
    case newPlaylist:
    case duplicatePlaylist:
      if (!hasRegion(*this, navigator)) return std::nullopt;
      return navigator;
    case goLive: return onTitleBar(TitleBarItem::goLive);
    // Rescanning and editing a song have no item of their own and share the command bar's.
    case rescan:
    case editSong:
    case focusCommandBar: return onTitleBar(TitleBarItem::commandBar);
    case switchMode: return onTitleBar(TitleBarItem::modeSwitch);
    case openOutputs: return onTitleBar(TitleBarItem::outputs);
  }
  std::unreachable();
}

bool WindowChromeModel::isTotal() {
  std::set<ChromePane> placed;
  for (const WindowMode mode : {WindowMode::live, WindowMode::prepare}) {
    const WindowChromeModel chrome{mode};
    std::set<ChromePane> inMode;
    for (const ChromeRegion region : chrome.regions()) {
      for (const WeightedPane& pane : chrome.panes(region)) {
        // A repeat counts only within one mode; the service list and the library rightly appear in
        // both.
        if (!inMode.insert(pane.pane).second) return false;
        placed.insert(pane.pane);
      }
    }
  }
  // Takes the number of panes from the last enumerator, so outputSettings must stay last in
  // ChromePane: 7 + 1 = 8.
  return placed.size() == std::to_underlying(ChromePane::outputSettings) + 1U;
}

bool WindowChromeModel::resetsOnDoubleClick(ChromeRegion region) const {
  return region == output && mode == WindowMode::live;
}

double WindowChromeModel::consoleNavigatorWidth(
    double splitWidth, double dividerThickness,
    const std::function<std::optional<double>(ChromeRegion)>& keptWidth) {
  double left = splitWidth;
  for (const ChromeRegion region : {preview, output}) {
    // The resting width is read even when a kept one exists, so each region in this loop must have
    // one in the table. With nothing kept, a split of 1440 and dividers of 1 leave 1440 - 2 × 452
    // = 536; a split of 1100 would leave 196, which is raised to 280.
    left -= keptWidth(region).value_or(*restingThickness(region)) + dividerThickness;
  }
  return std::max(left, minimumThickness(navigator));
}

}  // namespace qlm
