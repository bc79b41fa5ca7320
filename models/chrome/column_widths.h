// Remembers how the operator has dragged the main window's dividers, for each mode. Main thread.
#pragma once

#include <optional>

#include "models/chrome/window_chrome.h"

namespace qlm {

class Preferences;

class ColumnWidthStore {
 public:
  explicit ColumnWidthStore(Preferences& preferences) : preferences_(preferences) {}

  // Held within the column's limits on this screen.
  [[nodiscard]] std::optional<double> keptWidth(ChromeRegion region, const WindowChromeModel& chrome,
                                                double workArea) const;
  // No width forgets the kept one. False for a column that keeps none in this mode.
  bool record(std::optional<double> width, ChromeRegion region, const WindowChromeModel& chrome);

  // The service list's share of the navigator's height.
  [[nodiscard]] std::optional<double> keptSplit(WindowMode mode) const;
  void recordSplit(std::optional<double> ratio, WindowMode mode);

 private:
  Preferences& preferences_;
};

// The divider between the service list and the library below it.
namespace NavigatorSplit {

inline constexpr double defaultRatio = 0.5;
inline constexpr double playlistFooterHeight = 22;
inline constexpr double playlistMinimum = 173;
inline constexpr double libraryMinimum = 300;

[[nodiscard]] double clamped(std::optional<double> ratio);
// With too little room for both minimums, the panes shrink in proportion to them.
[[nodiscard]] double playlistHeight(double available, std::optional<double> ratio);
[[nodiscard]] double ratioForPlaylistHeight(double height, double available);

}  // namespace NavigatorSplit

}  // namespace qlm
