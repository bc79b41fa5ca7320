/*
 * Turns row counts and rectangles into line heights, frames and scroll positions. The vertical
 * measures all build on rowsHeight: lineFace reserves the room in the text, and the frame
 * functions place heads and rows in that same room. The row counts given to both must therefore
 * agree, or rows and words overlap.
 */
#include "app/show/words/words_geometry.h"

#include <algorithm>
#include <cmath>

namespace qlm::words_geometry {

// There is one gap fewer than rows. For 2 rows this is 84, footAllowance adds the gap on one side
// for 92, and bandRoom on both for 100.
qreal rowsHeight(int rows) { return rows < 1 ? 0 : rowHeight * rows + rowGap * (rows - 1); }
qreal footAllowance(int rows) { return rows < 1 ? 0 : rowsHeight(rows) + rowGap; }
qreal bandRoom(int rows) { return rows < 1 ? 0 : rowsHeight(rows) + 2 * rowGap; }

// A gap line ignores the band and scale, and a text line ignores the foot. A gap under 2 foot rows
// is 56 + 8 + 84 = 148 high.
LineFace lineFace(bool isGap, int footRows, int bandRows, std::optional<float> scale) {
  if (isGap) return {.height = gapHeight + (footRows >= 1 ? rowGap + rowsHeight(footRows) : 0)};
  return {.height = scale ? lineHeight * *scale : lineHeight,
          .spaceBefore = bandRows >= 1 ? rowGap + rowsHeight(bandRows) + rowGap : 0};
}

std::optional<pb::LineLevelStyle> levelStyle(std::optional<pb::LineLevel> level,
                                             const std::vector<pb::LineLevelStyle>& drawn) {
  if (!level || *level == pb::LINE_LEVEL_BODY) return std::nullopt;
  // A style whose scale isn't positive is passed over, as lineFace would multiply the line's
  // height by it.
  const auto found = std::ranges::find_if(drawn, [&](const auto& style) {
    return style.level() == *level && style.scale() > 0;
  });
  if (found == drawn.end()) return std::nullopt;
  return *found;
}

QFont::Weight fontWeight(std::uint32_t weight) {
  // Rounded to the nearest hundred from 150 on, and then as CSS counts them; below that the lightest.
  if (weight < 150) return QFont::Thin;
  // Integer division does the rounding: 449 gives 400 and 450 gives 500, while 1000 is held to
  // 900.
  return QFont::Weight(100 * std::min<std::uint32_t>((weight + 50) / 100, 9));
}

qreal baselineRaise(qreal height, qreal letters) {
  const qreal raise = std::round((height - letters) / 2);
  return std::max<qreal>(raise, 0);
}

// Tries the pending part starting at the caret's line, then the focused slide, then the last
// pending part. The result counts pending parts too, so it can differ from the slide's own index.
std::optional<int> focusedPart(const std::vector<ShowPagePart>& parts, std::optional<int> focused,
                               std::optional<int> caretLine) {
  if (!focused) return std::nullopt;
  const auto position = [&](auto found) { return std::optional(int(found - parts.begin())); };
  if (caretLine) {
    const auto pending = std::ranges::find_if(
        parts, [&](const ShowPagePart& part) { return part.isPending() && part.lines.start == *caretLine; });
    if (pending != parts.end()) return position(pending);
  }
  const auto slide = std::ranges::find_if(
      parts, [&](const ShowPagePart& part) { return !part.isPending() && part.index == *focused; });
  if (slide != parts.end()) return position(slide);
  for (int at = int(parts.size()) - 1; at >= 0; --at) {
    if (parts[at].isPending()) return at;
  }
  return std::nullopt;
}

QRectF headFrame(const QRectF& part, qreal roomAbove, qreal width) {
  return {gutterRoom, part.top() - roomAbove - headGap - headHeight, width, headHeight};
}

QRectF focusBarFrame(const QRectF& part) {
  // The height comes to 4 less than the part's, leaving 2 free at each end: a part of 27 gets a
  // bar of 23.
  return {gutterRoom - 8, part.top() + 2, 2, std::max<qreal>(10, part.height() + 24 - 28)};
}

QRectF footFrame(const QRectF& part, int rows, qreal width) {
  // With no rows the allowance is 0, and the max keeps the height from becoming -8.
  return {gutterRoom, part.bottom() + rowGap, width, std::max<qreal>(0, footAllowance(rows) - rowGap)};
}

QRectF bandFrame(const QRectF& line, int rows, qreal width) {
  const qreal room = bandRoom(rows);
  return {gutterRoom, line.top() - room + rowGap, width, room - 2 * rowGap};
}

HeadLayout headLayout(QSizeF head, qreal titleWidth) {
  // In a head 600 wide, a title of 100 makes a group of 148 starting at 226, with rules from 0 to
  // 214 and from 386 to 600. The clamps shrink the rules to nothing when the group is too wide.
  // These are the head's own coordinates.
  const qreal group = titleWidth + buttonsRoom;
  const qreal x = (head.width() - group) / 2;
  return {.labelX = x,
          .leftRule = {0, std::max<qreal>(0, x - 12)},
          .rightRule = {std::min(x + group + 12, head.width()), std::max<qreal>(head.width(), 0)},
          .ruleY = std::floor(head.height() / 2) + 0.5};
}

qreal moveButtonX(qreal width, qreal titleWidth, int step) {
  // Repeats headLayout's centring with the gutter added, so the two must change together. With the
  // same 600 and 100, up is at 390 and down at 412.
  return gutterRoom + (width - (titleWidth + buttonsRoom)) / 2 + titleWidth + 4 + (step > 0 ? buttonSide : 0);
}

QRectF gripFrame(const QRectF& slide) { return {gutterRoom - 62, slide.top() + 2, buttonSide, buttonSide}; }

std::pair<qreal, qreal> hoverZone(const QRectF& slide, qreal roomAbove, int footRows) {
  const qreal foot = footAllowance(footRows);
  return {slide.top() - roomAbove - headGap - headHeight, slide.bottom() + (foot > hintGap ? foot : hintGap)};
}

qreal dropLineY(const std::vector<QRectF>& slides, const std::vector<qreal>& roomsAbove, int target,
                int lastFootRows) {
  // The line runs through the middle of the target's head. Every target out of range, negative
  // ones included, means after the last slide. roomsAbove needs an entry for each slide.
  if (target >= 0 && target < int(slides.size()))
    return slides[target].top() - roomsAbove[target] - headGap - headHeight / 2;
  if (slides.empty()) return textTop;
  return slides.back().bottom() + footAllowance(lastFootRows) + hintGap;
}

std::optional<qreal> revealOrigin(const QRectF& rect, const QRectF& visible, qreal reach) {
  if (rect.top() >= visible.top() && rect.bottom() <= visible.bottom()) return std::nullopt;
  // A rectangle too tall to fit shows its top; one below moves just far enough. With 100 to 500
  // visible, a rectangle from 520 to 560 gives 160.
  const qreal top = rect.top() < visible.top() || rect.height() > visible.height()
                        ? rect.top()
                        : rect.bottom() - visible.height();
  return std::min(std::max<qreal>(top, 0), reach);
}

qreal lineRevealOrigin(const QRectF& line, qreal reach) {
  const qreal height = std::max<qreal>(line.height(), 0);
  return std::min(std::max<qreal>(reach, 0), std::max<qreal>(line.top() - height, 0));
}

std::optional<FormatBarPlacement> formatBarPlacement(const QRectF& selection, const QRectF& visible,
                                                     qreal boundsRight, QSizeF bar) {
  // A selection that only touches an edge of the visible rectangle counts as out of sight.
  if (!(selection.bottom() > visible.top()) || !(visible.bottom() > selection.top())) return std::nullopt;
  // Centred on the selection, then held inside the right bound. The gutter is applied last, so it
  // wins when the bar is too wide for both.
  const qreal x =
      std::max(gutterRoom, std::min(std::max(boundsRight, gutterRoom) - bar.width(),
                                    selection.center().x() - bar.width() / 2));
  const qreal above = selection.top() - 8 - bar.height();
  if (above >= visible.top()) return FormatBarPlacement{{QPointF(x, above), bar}, FormatBarPlacement::Side::above};
  return FormatBarPlacement{{QPointF(x, selection.bottom() + 8), bar}, FormatBarPlacement::Side::below};
}

}  // namespace qlm::words_geometry
