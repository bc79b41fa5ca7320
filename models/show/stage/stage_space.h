// The canvas space the stage and its view share, its rectangles, the resize handles and the grid.
// Pure values and functions; any thread.
//
// A slide's canvas runs from 0 to 1 on each axis whatever its aspect, x to the right and y
// downward. The stage view shows the whole canvas filling its bounds, so a canvas value times the
// view's width or height is a view point. Handle faces are sized in view points, so they keep their
// size however large the view is.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

// A rectangle in canvas space.
struct ShowStageRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  ShowStageRect() = default;
  ShowStageRect(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
  explicit ShowStageRect(const pb::Rect& rect)
      : x(rect.x()), y(rect.y()), width(rect.w()), height(rect.h()) {}

  // Narrowed to the wire's floats.
  [[nodiscard]] pb::Rect wire() const;
  // The smallest rectangle that holds them all; all zero for none.
  [[nodiscard]] static ShowStageRect unite(std::span<const ShowStageRect> rects);
  // This rectangle moved and scaled with the group that began in `from` and is now `to`. An axis on
  // which `from` has no size is only moved.
  [[nodiscard]] ShowStageRect carried(const ShowStageRect& from, const ShowStageRect& to) const;

  bool operator==(const ShowStageRect&) const = default;
};

// One line that the stage draws over the canvas: a guide a box snapped to, or a grid line.
struct ShowStageGuide {
  bool vertical = false;  // At an x; otherwise at a y.
  double position = 0;
  bool grid = false;

  bool operator==(const ShowStageGuide&) const = default;
};

// The corners of every box, and the two sides of a box whose words reflow as it narrows.
enum class ShowStageHandle : std::uint8_t { northWest, northEast, southWest, southEast, west, east };

inline constexpr std::array<ShowStageHandle, 6> allStageHandles{
    ShowStageHandle::northWest, ShowStageHandle::northEast, ShowStageHandle::southWest,
    ShowStageHandle::southEast, ShowStageHandle::west,      ShowStageHandle::east};

[[nodiscard]] pb::ResizeRectRequest::Handle wireHandle(ShowStageHandle handle);

struct ShowStageHandleFace {
  ShowStageHandle handle;
  QRectF face;  // In view points.

  bool operator==(const ShowStageHandleFace&) const = default;
};

namespace ShowStageSpace {

inline constexpr double cornerSize = 10;
inline constexpr QSizeF sideSize{6, 18};
// By how much a face grows on every side when a press looks for a handle.
inline constexpr double handleReach = 3;
inline constexpr int gridColumns = 16;
inline constexpr int gridRows = 9;

// The radius a view rounds a face with: half its width.
[[nodiscard]] double handleRadius(ShowStageHandle handle);

// Canvas to view points, and back. `toSlide` answers nothing for an empty view or a point off the
// canvas.
[[nodiscard]] QRectF toStage(const ShowStageRect& rect, QSizeF view);
[[nodiscard]] std::optional<QPointF> toSlide(QPointF point, QSizeF view);

// The faces of a box given in view points: the four corners, then with `sides` west and east.
[[nodiscard]] std::vector<ShowStageHandleFace> handles(const QRectF& box, bool sides);
// The first handle of the box (in canvas space) whose face, grown by the reach, holds the point.
[[nodiscard]] std::optional<ShowStageHandle> handle(QPointF point, const ShowStageRect& box, bool sides,
                                                    QSizeF view);

// 15 vertical lines at k/16, then 8 horizontal ones at k/9; the edges carry none.
[[nodiscard]] const std::vector<ShowStageGuide>& gridLines();

}  // namespace ShowStageSpace

// Whole percents of the canvas, halves away from zero, as the stage's tags and fields show them.
[[nodiscard]] int wholePercent(double fraction);

}  // namespace qlm
