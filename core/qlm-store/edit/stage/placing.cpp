// Moving, resizing, reordering and removing boxes.
#include <algorithm>
#include <cmath>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-domain/slide/boxes.h"
#include "core/qlm-store/edit/stage/stage.h"

namespace qlm_store::edit {
namespace {

// Where `rect` goes when the rect around it goes from `from` to `to`.
Rect carried(const Rect& rect, const Rect& from, const Rect& to) {
  // A side without length cannot be scaled by division, so it keeps a factor of 1. Otherwise,
  // going from x 0.2, width 0.4 to x 0.1, width 0.8 doubles: a rect at 0.3, 0.2 wide, lands at
  // (0.3 - 0.2) * 2 + 0.1 = 0.3, 0.4 wide.
  const float across = from.w > 0 ? to.w / from.w : 1;
  const float down = from.h > 0 ? to.h / from.h : 1;
  return {(rect.x - from.x) * across + to.x, (rect.y - from.y) * down + to.y, rect.w * across, rect.h * down};
}

StageExpansion placed(const Stage& stage, Indices indices, const Rect& from, const Rect& to, StageStep step) {
  // Answered before preparing, so a gesture that changes nothing does not take the slide from its
  // layout.
  if (from == to) return {{}, std::move(indices), step};
  Prepared ready = stage.prepared(std::move(indices));
  // Drawn from the prepared slide, because the indices below belong to that one.
  const ResolvedSlide drawn = stage.drawn(ready.slide);
  const auto carry = [&](const Rect& rect) { return carried(rect, from, to); };

  for (const std::uint32_t index : ready.indices) {
    const auto box = drawn_box(drawn, index);
    // An element that draws nothing gets no edit but stays among the answered indices.
    if (!box) continue;
    ready.edits.emplace_back(qlm_base::match(
        ready.slide.elements[index],
        [&](const TextElement& text) {
          // Text is carried from where it is drawn, which need not be its stored frame. Shapes,
          // media and codes are carried from their stored frames.
          return stage.set(index, "text.placed", placed_at(text, carry(*box)));
        },
        [&](const ShapeElement& shape) { return stage.set(index, "shape.frame", carry(shape.frame)); },
        [&](const ImageElement& image) { return stage.set(index, "image.frame", carry(image.frame)); },
        [&](const VideoElement& video) { return stage.set(index, "video.frame", carry(video.frame)); },
        [&](const QrElement& qr) { return stage.set(index, "qr.frame", carry(qr.frame)); },
        [&](const LowerThird& third) {
          // Its frame holds the two lines, and the band grows from that.
          const Rect lines = third.frame.value_or(drawn_words(drawn, index).value_or(*box));
          return stage.set(index, "lower_third.frame", std::optional(carry(lines)));
        }));
  }
  return {std::move(ready.edits), std::move(ready.indices), step};
}

// The bounds always include the present value, so a box that is already too small, or past the
// canvas's edge, may stay as it is.
float held_position(float wanted, float position, float size) {
  // At 0.3 with size 0.4 the range is 0 to 0.6, so 0.9 becomes 0.6. At 0.8 the upper bound is 0.8.
  // The present position lies between the bounds, so they never cross, as std::clamp requires.
  return std::clamp(wanted, std::min(position, 0.0F), std::max(1 - size, position));
}

float held_size(float wanted, float position, float size, float least) {
  // At 0.3, a width of 0.2 may go from 0.05 to 0.7. A width of 0.02 lowers the lower bound to
  // 0.02.
  return std::clamp(wanted, std::min(size, least), std::max(size, 1 - position));
}

Rect with_typed_edge(Rect box, BoxEdge edge, float percent) {
  // A stored 0.333 shows as 33. Typing 33 keeps 0.333, while typing 34 stores 0.34.
  const auto retype = [percent](float& value, float held) {
    // What rounds to the number that the field shows is not a change.
    if (std::abs(percent - std::round(value * 100)) >= 0.5F) value = held;
  };
  const float wanted = percent / 100;
  switch (edge) {
    case BoxEdge::X: retype(box.x, held_position(wanted, box.x, box.w)); break;
    case BoxEdge::Y: retype(box.y, held_position(wanted, box.y, box.h)); break;
    case BoxEdge::Width: retype(box.w, held_size(wanted, box.x, box.w, least_box_width)); break;
    case BoxEdge::Height: retype(box.h, held_size(wanted, box.y, box.h, least_box_height)); break;
  }
  return box;
}

}  // namespace

StageExpansion expand(const Stage& stage, const PlaceBoxes& op) {
  Indices indices = stage.held(op.elements);
  // A NaN or infinite side would spread through the scaling into every frame.
  if (!is_sound_rect(op.from) || !is_sound_rect(op.to)) {
    throw StageOpError::refused("a rect is a finite rect of no negative size");
  }
  // Only the size decides, so dragging a corner that also shifts the origin is a resize.
  const bool resized = op.from.w != op.to.w || op.from.h != op.to.h;
  return placed(stage, std::move(indices), op.from, op.to, resized ? StageStep::Resize : StageStep::Move);
}

StageExpansion expand(const Stage& stage, const SetBoxEdge& op) {
  const std::uint32_t index = stage.held(op.element);
  const Rect box = stage.box_of(index);
  // A number that is not finite leaves the box as it is, and equal rects make no edits.
  const Rect typed = std::isfinite(op.percent) ? with_typed_edge(box, op.edge, op.percent) : box;
  const bool moves = op.edge == BoxEdge::X || op.edge == BoxEdge::Y;
  return placed(stage, {index}, box, typed, moves ? StageStep::Move : StageStep::Resize);
}

StageExpansion expand(const Stage& stage, const RemoveBoxes& op) {
  // Duplicates must go, or the second removal would take whatever moved into the index.
  Indices indices = sorted_unique(stage.held(op.elements));
  // Highest first, so the indices still to come stay true. Removing 1 before 3 would make 3 name
  // the former 4.
  std::ranges::reverse(indices);
  StageExpansion expansion;
  for (const std::uint32_t index : indices)
    expansion.edits.emplace_back(RemoveElement{stage.slide_index, index});
  return expansion;
}

StageExpansion expand(const Stage& stage, const ArrangeBox& op) {
  const std::uint32_t index = stage.held(op.element);
  if (index == background_index(stage.slide)) throw StageOpError::not_offered();
  // A trial on the slide as it is. A box that is already there ends here, with the layout kept.
  if (rearranged(stage.slide, {index}, op.toward).moves.empty()) return {{}, {index}};

  Prepared ready = stage.prepared({index});
  // Worked out again, since preparing may have shifted the box or made several of it, which then
  // move together.
  Rearrangement order = rearranged(ready.slide, ready.indices, op.toward);
  for (const auto [from, to] : order.moves)
    ready.edits.emplace_back(MoveElement{stage.slide_index, from, to});
  return {std::move(ready.edits), std::move(order.elements)};
}

}  // namespace qlm_store::edit
