/*
 * Turns the drawn elements of a resolved slide into selectable boxes and answers questions about
 * points and rects on them. One stored element may be drawn as several pieces, so source_of leads
 * each piece back to its stored index and the pieces are merged under it. The list runs bottom to
 * top, and hit_test relies on that by searching from its end. Rotation is in radians about the
 * centre of the frame, and both the point and the rect tests take it into account.
 */
#include "core/qlm-domain/slide/boxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "core/qlm-base/saturating.h"
#include "core/qlm-domain/playlist/resolved.h"

namespace qlm_domain {
namespace {

using Corners = std::array<Point, 4>;

Point turned(Point point, Point about, float rotation) {
  // Going through the centre and back would round an unturned point off its edge.
  if (rotation == 0) return point;
  const float cos = std::cos(rotation);
  const float sin = std::sin(rotation);
  const float dx = point.x - about.x;
  const float dy = point.y - about.y;
  return {about.x + dx * cos - dy * sin, about.y + dx * sin + dy * cos};
}

Corners corners_of(const Rect& rect, float rotation) {
  Corners corners{
      {{rect.x, rect.y}, {rect.right(), rect.y}, {rect.right(), rect.bottom()}, {rect.x, rect.bottom()}}};
  for (Point& corner : corners) corner = turned(corner, rect.centre(), rotation);
  return corners;
}

// Projects both sets of corners on the axis and compares the two intervals. The comparisons
// include equality, so [0, 1] and [1, 2] overlap. The axis needs no unit length, as both sides
// scale alike.
bool overlap_along(Point axis, const Corners& a, const Corners& b) {
  const auto extent = [axis](const Corners& corners) {
    std::array<float, 4> projected{};
    std::ranges::transform(corners, projected.begin(),
                           [axis](Point p) { return p.x * axis.x + p.y * axis.y; });
    return std::ranges::minmax(projected);
  };
  const auto of_a = extent(a);
  const auto of_b = extent(b);
  return of_a.min <= of_b.max && of_b.min <= of_a.max;
}

// Several pieces of one stored element make one box, at the height of the last piece.
void add_piece(std::vector<SlideBox>& boxes, SlideBox piece) {
  const auto earlier = std::ranges::find(boxes, piece.element, &SlideBox::element);
  if (earlier != boxes.end()) {
    // Pieces with equal frames keep the earlier box, rotation included. Pieces with different
    // frames give an upright box around both, because the union leaves rotation at 0.
    piece = earlier->frame == piece.frame ? *earlier
                                          : SlideBox{earlier->frame.united(piece.frame), piece.element};
    // Erasing and pushing again lifts the box to the height of the newest piece. The earlier box
    // has been copied by now, since erase invalidates the iterator.
    boxes.erase(earlier);
  }
  boxes.push_back(piece);
}

}  // namespace

bool SlideBox::contains(float x, float y, float tolerance) const {
  // Turning the point back by the box's rotation lets the test use the upright frame. The
  // tolerance then widens the box along its own sides.
  const Point probe = turned({x, y}, frame.centre(), -rotation);
  return qlm_base::is_within(probe.x, frame.x - tolerance, frame.right() + tolerance) &&
         qlm_base::is_within(probe.y, frame.y - tolerance, frame.bottom() + tolerance);
}

bool SlideBox::touches(const Rect& rect) const {
  // Two rectangles are apart only if one of their sides' directions separates them.
  const Corners mine = corners_of(frame, rotation);
  const Corners theirs = corners_of(rect, 0);
  const float cos = std::cos(rotation);
  const float sin = std::sin(rotation);
  // The first two axes are the sides of the upright rect, the last two those of the turned box.
  const std::array<Point, 4> axes{{{1, 0}, {0, 1}, {cos, sin}, {-sin, cos}}};
  return std::ranges::all_of(axes, [&](Point axis) { return overlap_along(axis, mine, theirs); });
}

std::vector<SlideBox> slide_boxes(const ResolvedSlide& slide) {
  // Collected in a pass of its own, so that one background piece excludes all pieces of its stored
  // element, even those drawn before it.
  std::set<std::uint32_t> backgrounds;
  for (std::size_t i = 0; i < slide.elements.size(); ++i) {
    if (is_background(slide.elements[i])) backgrounds.insert(slide.source_of(i));
  }

  std::vector<SlideBox> boxes;
  for (std::size_t i = 0; i < slide.elements.size(); ++i) {
    const Element& element = slide.elements[i];
    // A lower third may have no frame, so skipping it here is what allows frame_of to be
    // dereferenced below.
    if (backgrounds.contains(slide.source_of(i)) || std::holds_alternative<LowerThird>(element)) continue;
    const auto* shape = std::get_if<ShapeElement>(&element);
    add_piece(boxes, {*frame_of(element), slide.source_of(i), shape ? shape->rotation : 0});
  }
  return boxes;
}

std::optional<SlideBox> hit_test(std::span<const SlideBox> boxes, float x, float y, float tolerance) {
  const auto top = std::find_if(boxes.rbegin(), boxes.rend(),
                                [&](const SlideBox& box) { return box.contains(x, y, tolerance); });
  if (top == boxes.rend()) return std::nullopt;
  return *top;
}

std::optional<Rect> drawn_words(const ResolvedSlide& slide, std::uint32_t element) {
  std::optional<Rect> words;
  for (std::size_t i = 0; i < slide.elements.size(); ++i) {
    const auto* text = std::get_if<TextElement>(&slide.elements[i]);
    // Stays empty when the element draws no text; otherwise the rect grows piece by piece.
    if (text && slide.source_of(i) == element) words = words ? words->united(text->frame) : text->frame;
  }
  return words;
}

}  // namespace qlm_domain
