// Where the words editor puts things: the height of each line and the room above it, the gutter's
// heads, rows, focus bar, grip and move buttons, the pointer's zones, the drop line, the format bar
// and how far to scroll to show something. Pure functions of rectangles and counts; any thread.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <utility>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/show/editor/show_words_values.h"

namespace qlm::words_geometry {

// The text starts this far in from the view's left and top edges.
inline constexpr qreal gutterRoom = 60;
inline constexpr qreal textTop = 44;
inline constexpr qreal lineHeight = 27;
inline constexpr qreal fontSize = 16;
inline constexpr qreal gapHeight = 56;
inline constexpr qreal headHeight = 22;
inline constexpr qreal headGap = 10;
inline constexpr qreal rowHeight = 38;
inline constexpr qreal rowGap = 8;
inline constexpr qreal rowPitch = rowHeight + rowGap;
inline constexpr qreal hintGap = 12;
inline constexpr qreal buttonSide = 22;
// The room a head keeps right of its title for the two move buttons.
inline constexpr qreal buttonsRoom = 4 + 2 * buttonSide;

// n block rows, one under the other; 0 for none.
[[nodiscard]] qreal rowsHeight(int rows);
// Under a slide's last line: its rows and the space under them.
[[nodiscard]] qreal footAllowance(int rows);
// Above a line: its rows with space on both sides.
[[nodiscard]] qreal bandRoom(int rows);

struct LineFace {
  qreal height = lineHeight;
  qreal spaceBefore = 0;
  bool operator==(const LineFace&) const = default;
};
// A gap line takes the room of the foot rows of the slide above it; another line that of the band
// above it. `scale` is the line's level style's, when it has one.
[[nodiscard]] LineFace lineFace(bool isGap, int footRows, int bandRows, std::optional<float> scale);

// The style of a title or heading line; none for body lines and levels the show does not draw.
[[nodiscard]] std::optional<pb::LineLevelStyle> levelStyle(std::optional<pb::LineLevel> level,
                                                           const std::vector<pb::LineLevelStyle>& drawn);
// A CSS weight as Qt's nine.
[[nodiscard]] QFont::Weight fontWeight(std::uint32_t weight);
// Centres letters of this height in a line.
[[nodiscard]] qreal baselineRaise(qreal lineHeight, qreal lettersHeight);

// The position among the parts of the one the focus bar marks.
[[nodiscard]] std::optional<int> focusedPart(const std::vector<ShowPagePart>& parts, std::optional<int> focused,
                                             std::optional<int> caretLine);

[[nodiscard]] QRectF headFrame(const QRectF& part, qreal roomAbove, qreal width);
[[nodiscard]] QRectF focusBarFrame(const QRectF& part);
[[nodiscard]] QRectF footFrame(const QRectF& part, int rows, qreal width);
[[nodiscard]] QRectF bandFrame(const QRectF& line, int rows, qreal width);

struct HeadLayout {
  qreal labelX = 0;
  std::pair<qreal, qreal> leftRule, rightRule;
  qreal ruleY = 0;
};
// A head of this size whose title is this wide: the title and the buttons' room centred, with a dashed
// rule on either side.
[[nodiscard]] HeadLayout headLayout(QSizeF head, qreal titleWidth);
// The move button's left edge in the view: up (-1) just after the title, down beside it.
[[nodiscard]] qreal moveButtonX(qreal width, qreal titleWidth, int step);
[[nodiscard]] QRectF gripFrame(const QRectF& slide);

// The band of the view in which the pointer stands for a slide: from its head to under its rows.
[[nodiscard]] std::pair<qreal, qreal> hoverZone(const QRectF& slide, qreal roomAbove, int footRows);
// The drop line's middle, for a slide dropped above slide `target` of the slides, or after the last.
[[nodiscard]] qreal dropLineY(const std::vector<QRectF>& slides, const std::vector<qreal>& roomsAbove,
                              int target, int lastFootRows);

// The top of the visible rectangle that brings `rect` into it, or none when it is in it already.
[[nodiscard]] std::optional<qreal> revealOrigin(const QRectF& rect, const QRectF& visible, qreal reach);
// The top of the visible rectangle that shows a line one line's height below its top.
[[nodiscard]] qreal lineRevealOrigin(const QRectF& line, qreal reach);

struct FormatBarPlacement {
  enum class Side { above, below };
  QRectF frame;
  Side side = Side::above;
  bool operator==(const FormatBarPlacement&) const = default;
};
// Over the selection where there is room in sight, else under it; none while it is out of sight.
[[nodiscard]] std::optional<FormatBarPlacement> formatBarPlacement(const QRectF& selection, const QRectF& visible,
                                                                   qreal boundsRight, QSizeF bar);

}  // namespace qlm::words_geometry
