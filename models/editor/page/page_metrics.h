// The measures that every editor page is laid out by, in logical pixels. Pure; any thread.
#pragma once

#include <QString>

namespace qlm {

namespace EditorPageTitle {

inline constexpr int size = 32;
inline constexpr int longSize = 26;
// In characters as a reader counts them.
inline constexpr int longThreshold = 24;

[[nodiscard]] bool isLong(const QString& title);
[[nodiscard]] inline int pointSize(const QString& title) { return isLong(title) ? longSize : size; }

}  // namespace EditorPageTitle

namespace EditorPageMetrics {

// The width of the reading column.
inline constexpr int measure = 680;
inline constexpr int sidePadding = 60;
inline constexpr int maxPageWidth = measure + 2 * sidePadding;
inline constexpr int topPadding = 40;
// Between these two widths the side padding shrinks evenly to its floor.
inline constexpr int fullPaddingWidth = 560;
inline constexpr int floorWidth = 320;
inline constexpr int floorPadding = 12;

[[nodiscard]] int sidePaddingFor(int width);

}  // namespace EditorPageMetrics

namespace EditorPageHeaderMetrics {

inline constexpr int topPadding = 12;
inline constexpr int titleSize = 20;
inline constexpr int titleLine = 26;
inline constexpr int iconColumn = 28;
inline constexpr int lineGap = 6;
inline constexpr int chipHeight = 24;
inline constexpr int arrangementHeight = 22;
inline constexpr int bottomPadding = 12;
inline constexpr int rule = 1;
inline constexpr int budget = 110;

[[nodiscard]] constexpr int height(int chipLines, bool arrangement) {
  return topPadding + titleLine + chipLines * (chipHeight + lineGap) +
         (arrangement ? arrangementHeight + lineGap : 0) + bottomPadding + rule;
}

}  // namespace EditorPageHeaderMetrics

}  // namespace qlm
