/*
 * Converts rectangles and points between canvas space, view points and wire messages, and works
 * out where the resize handles lie. A press is resolved in steps: handle scales the box with
 * toStage, handles lays out the faces in view points, and each face is grown by the reach before
 * the point is tested. The grid lines are built once and then just read; nothing else is kept
 * between calls, so the functions can be called in any order.
 */
#include "models/show/stage/stage_space.h"

#include <algorithm>
#include <cmath>

namespace qlm {

pb::Rect ShowStageRect::wire() const {
  pb::Rect rect;
  rect.set_x(static_cast<float>(x));
  rect.set_y(static_cast<float>(y));
  rect.set_w(static_cast<float>(width));
  rect.set_h(static_cast<float>(height));
  return rect;
}

ShowStageRect ShowStageRect::unite(std::span<const ShowStageRect> rects) {
  if (rects.empty()) return {};
  // A lone rectangle goes back untouched; taking it through left + width - left could alter its
  // width by rounding.
  if (rects.size() == 1) return rects.front();
  double left = rects.front().x, top = rects.front().y;
  double right = left + rects.front().width, bottom = top + rects.front().height;
  for (const ShowStageRect& rect : rects.subspan(1)) {
    left = std::min(left, rect.x);
    top = std::min(top, rect.y);
    right = std::max(right, rect.x + rect.width);
    bottom = std::max(bottom, rect.y + rect.height);
  }
  return {left, top, right - left, bottom - top};
}

ShowStageRect ShowStageRect::carried(const ShowStageRect& from, const ShowStageRect& to) const {
  const double across = from.width > 0 ? to.width / from.width : 1;
  const double down = from.height > 0 ? to.height / from.height : 1;
  return {to.x + (x - from.x) * across, to.y + (y - from.y) * down, width * across, height * down};
}

pb::ResizeRectRequest::Handle wireHandle(ShowStageHandle handle) {
  switch (handle) {
    case ShowStageHandle::northWest: return pb::ResizeRectRequest::HANDLE_NORTH_WEST;
    case ShowStageHandle::northEast: return pb::ResizeRectRequest::HANDLE_NORTH_EAST;
    case ShowStageHandle::southWest: return pb::ResizeRectRequest::HANDLE_SOUTH_WEST;
    case ShowStageHandle::southEast: return pb::ResizeRectRequest::HANDLE_SOUTH_EAST;
    case ShowStageHandle::west: return pb::ResizeRectRequest::HANDLE_WEST;
    case ShowStageHandle::east: return pb::ResizeRectRequest::HANDLE_EAST;
  }
  // Reached just by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new handle is left out.
  return pb::ResizeRectRequest::HANDLE_UNSPECIFIED;
}

namespace ShowStageSpace {

double handleRadius(ShowStageHandle handle) {
  const bool side = handle == ShowStageHandle::west || handle == ShowStageHandle::east;
  return side ? sideSize.width() / 2 : cornerSize / 2;
}

QRectF toStage(const ShowStageRect& rect, QSizeF view) {
  return {rect.x * view.width(), rect.y * view.height(), rect.width * view.width(),
          rect.height * view.height()};
}

std::optional<QPointF> toSlide(QPointF point, QSizeF view) {
  // Written as a negated greater-than so that NaN sizes are refused along with zero and negative
  // ones; the range test below treats NaN points the same way.
  if (!(view.width() > 0) || !(view.height() > 0)) return std::nullopt;
  const QPointF canvas(point.x() / view.width(), point.y() / view.height());
  if (!(canvas.x() >= 0 && canvas.x() <= 1 && canvas.y() >= 0 && canvas.y() <= 1)) return std::nullopt;
  return canvas;
}

std::vector<ShowStageHandleFace> handles(const QRectF& box, bool sides) {
  const double half = cornerSize / 2;
  const auto corner = [&](ShowStageHandle handle, double x, double y) {
    return ShowStageHandleFace{handle, QRectF(x - half, y - half, cornerSize, cornerSize)};
  };
  const double left = box.x(), top = box.y(), right = box.x() + box.width(), bottom = box.y() + box.height();
  // The order matters: handle returns the first face that holds the point, so where a low box
  // makes the grown faces overlap, a corner wins over a side. Each face is centred on its corner;
  // a corner at (100, 50) gets a face from (95, 45) to (105, 55).
  std::vector<ShowStageHandleFace> faces{
      corner(ShowStageHandle::northWest, left, top), corner(ShowStageHandle::northEast, right, top),
      corner(ShowStageHandle::southWest, left, bottom), corner(ShowStageHandle::southEast, right, bottom)};
  if (sides) {
    const double middle = top + box.height() / 2;
    const auto side = [&](ShowStageHandle handle, double x) {
      return ShowStageHandleFace{handle, QRectF(x - sideSize.width() / 2, middle - sideSize.height() / 2,
                                                sideSize.width(), sideSize.height())};
    };
    faces.push_back(side(ShowStageHandle::west, left));
    faces.push_back(side(ShowStageHandle::east, right));
  }
  return faces;
}

std::optional<ShowStageHandle> handle(QPointF point, const ShowStageRect& box, bool sides, QSizeF view) {
  for (const ShowStageHandleFace& face : handles(toStage(box, view), sides)) {
    const QRectF reach = face.face.adjusted(-handleReach, -handleReach, handleReach, handleReach);
    // Edges count, which QRectF::contains does not promise for points on the far edges.
    if (point.x() >= reach.left() && point.x() <= reach.right() && point.y() >= reach.top() &&
        point.y() <= reach.bottom())
      return face.handle;
  }
  return std::nullopt;
}

const std::vector<ShowStageGuide>& gridLines() {
  static const std::vector<ShowStageGuide> lines = [] {
    std::vector<ShowStageGuide> built;
    // The cast keeps the division out of integers, where k / gridColumns would be 0 for every
    // line.
    for (int k = 1; k < gridColumns; ++k) built.push_back({true, double(k) / gridColumns, true});
    for (int k = 1; k < gridRows; ++k) built.push_back({false, double(k) / gridRows, true});
    return built;
  }();
  return lines;
}

}  // namespace ShowStageSpace

int wholePercent(double fraction) {
  const double percent = std::round(fraction * 100);  // std::round takes halves away from zero.
  // Converting NaN or an infinity to int is undefined, so these become 0, and the clamp keeps
  // large finite values within a 32-bit int. For example, 0.125 gives 12.5 and then 13, and -0.125
  // gives -13.
  if (!std::isfinite(percent)) return 0;
  return static_cast<int>(std::clamp(percent, -1e9, 1e9));
}

}  // namespace qlm
