/*
 * Works out where a box lands when it is nudged, dragged or resized, and which guides and grid
 * lines to show for it. The two directions are solved apart and joined by outcome_of.
 * SnapTargets::axis gathers the guide lines of one direction, then Axis::moved or resize_axis
 * applies them. A guide within reach goes before the grid, and the grid is used only when no guide
 * is. Positions are fractions of the canvas, and without targets a drag or resize is only held to
 * its limits.
 */
#include "core/qlm-domain/slide/snapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace qlm_domain {
namespace {

constexpr std::uint16_t cells_across = 16;
constexpr std::uint16_t cells_down = 9;
constexpr float fine_step = 0.01F;
constexpr float same_line_tolerance = 0.00001F;

// Unlike std::clamp, this is defined for NaN and for reversed bounds.
float held(float value, float low, float high) { return std::fmin(std::fmax(value, low), high); }

// On the canvas, or no further past an edge than the box began.
float held_on_canvas(float position, float size, float began) {
  // A box of size 0.3 that began at -0.1 may move between -0.1 and 0.7. One that began at 0.9 may
  // go up to 0.9, so it does not jump inwards when a drag starts.
  return held(position, std::fmin(began, 0.0F), std::fmax(1 - size, began));
}

std::array<float, 3> edges_and_centre(float position, float size) {
  return {position, position + size / 2, position + size};
}

// The shortest move within reach that puts one of `points` on a guide. The first of equals wins.
std::optional<float> move_to_guide(const Axis& axis, std::span<const float> points) {
  std::optional<float> best;
  for (const float line : axis.lines) {
    for (const float point : points) {
      const float move = line - point;
      // The strict comparison keeps the first of equal moves. The canvas's lines come first in the
      // list, so they win ties against those of other boxes.
      if (std::abs(move) <= axis.reach && (!best || std::abs(move) < std::abs(*best))) best = move;
    }
  }
  return best;
}

float nearest_grid_line(const Axis& axis, float position) {
  const auto cells = static_cast<float>(axis.cells);
  // With 16 cells, 0.3 becomes 4.8, rounds to 5 and gives 0.3125. Holding the cell number keeps
  // positions off the canvas on its outermost lines.
  return held(std::round(position * cells), 0, cells) / cells;
}

SnapOutcome outcome_of(AxisPlacement across, AxisPlacement down) {
  return {.guides_across = std::move(across.guides),
          .guides_down = std::move(down.guides),
          .grid_across = across.grid_line,
          .grid_down = down.grid_line,
          .rect = {across.position, down.position, across.size, down.size}};
}

std::optional<Axis> axis_of(const std::optional<SnapTargets>& targets, AxisDirection direction) {
  return targets.transform([direction](const SnapTargets& all) { return all.axis(direction); });
}

AxisPlacement drag_axis(const std::optional<Axis>& axis, float proposed, float size, float began) {
  // Held once before snapping, so that guides are sought from a permitted position, and again
  // afterwards, because a guide may pull the box past its limit.
  float position = held_on_canvas(proposed, size, began);
  if (axis) {
    AxisPlacement snapped = axis->moved(position, size);
    position = held_on_canvas(snapped.position, size, began);
    // A box that had to be held back after snapping is on no line.
    if (position == snapped.position) return snapped;
  }
  return {.position = position, .size = size};
}

struct HandleEdges {
  AxisEdge across;
  AxisEdge down;
};

HandleEdges edges_of(ResizeHandle handle) {
  using enum AxisEdge;
  switch (handle) {
    case ResizeHandle::NorthWest: return {Start, Start};
    case ResizeHandle::North: return {None, Start};
    case ResizeHandle::NorthEast: return {End, Start};
    case ResizeHandle::East: return {End, None};
    case ResizeHandle::SouthEast: return {End, End};
    case ResizeHandle::South: return {None, End};
    case ResizeHandle::SouthWest: return {Start, End};
    case ResizeHandle::West: return {Start, None};
  }
  // The switch returns for each of the eight handles, and any other value would be undefined
  // behaviour.
  std::unreachable();
}

}  // namespace

AxisPlacement Axis::moved(float position, float size) const {
  AxisPlacement placed{.position = position, .size = size};
  if (const auto move = move_to_guide(*this, edges_and_centre(position, size))) {
    placed.position += *move;
  } else if (grid) {
    const auto distance = [this](float edge) { return std::abs(nearest_grid_line(*this, edge) - edge); };
    // Snaps whichever end is nearer to a grid line, the start on a tie. With 16 cells, position
    // 0.10 and size 0.27, the end at 0.37 is 0.005 from 0.375, so the box moves by 0.005. The grid
    // has no reach limit.
    const float edge = distance(position + size) < distance(position) ? position + size : position;
    placed.grid_line = nearest_grid_line(*this, edge);
    placed.position += *placed.grid_line - edge;
  } else {
    return placed;
  }
  // Measured again after the move, since one move can put several of the three points on guides,
  // and a grid move can meet a guide too.
  placed.guides = lying_on(lines, edges_and_centre(placed.position, size));
  return placed;
}

std::vector<float> Axis::lying_on(std::span<const float> lines, std::span<const float> positions) {
  const auto same = [](float a, float b) { return std::abs(a - b) <= same_line_tolerance; };
  std::vector<float> met;
  for (const float line : lines) {
    if (std::ranges::any_of(positions, [&](float position) { return same(line, position); }))
      met.push_back(line);
  }
  // Sorting puts nearly equal lines side by side, so comparing with the last one kept is enough to
  // show each guide once.
  std::ranges::sort(met);
  std::vector<float> distinct;
  for (const float line : met) {
    if (distinct.empty() || !same(distinct.back(), line)) distinct.push_back(line);
  }
  return distinct;
}

Axis SnapTargets::axis(AxisDirection direction) const {
  const bool across = direction == AxisDirection::Across;
  // The reach across is divided by the aspect: a distance of 0.02 at an aspect of 2 reaches 0.01
  // across and 0.02 down.
  Axis axis{.reach = across ? distance / aspect : distance,
            .grid = grid,
            .cells = across ? cells_across : cells_down};
  const auto add_lines_of = [&](const Rect& rect) {
    const auto lines = across ? edges_and_centre(rect.x, rect.w) : edges_and_centre(rect.y, rect.h);
    axis.lines.insert(axis.lines.end(), lines.begin(), lines.end());
  };
  add_lines_of(whole_canvas);
  std::ranges::for_each(rects, add_lines_of);
  return axis;
}

Rect nudge_rect(const Rect& rect, std::int32_t across, std::int32_t down, bool by_cell) {
  const float dx = static_cast<float>(across) * (by_cell ? 1.0F / cells_across : fine_step);
  const float dy = static_cast<float>(down) * (by_cell ? 1.0F / cells_down : fine_step);
  // The present position serves as the beginning, so a box past an edge can be nudged back but no
  // further out.
  return {held_on_canvas(rect.x + dx, rect.w, rect.x), held_on_canvas(rect.y + dy, rect.h, rect.y), rect.w,
          rect.h};
}

SnapOutcome snap_moved(const Rect& rect, const SnapTargets& targets) {
  // Applies no canvas limit, unlike drag_rect: a guide or grid line can leave the box partly
  // outside.
  return outcome_of(targets.axis(AxisDirection::Across).moved(rect.x, rect.w),
                    targets.axis(AxisDirection::Down).moved(rect.y, rect.h));
}

SnapOutcome drag_rect(const Rect& proposed, Point start, const std::optional<SnapTargets>& targets) {
  // The limits come from where the drag began, not from the proposed position, which would widen
  // them with every move outwards.
  return outcome_of(drag_axis(axis_of(targets, AxisDirection::Across), proposed.x, proposed.w, start.x),
                    drag_axis(axis_of(targets, AxisDirection::Down), proposed.y, proposed.h, start.y));
}

AxisPlacement resize_axis(AxisEdge edge, const std::optional<Axis>& axis, float position, float size,
                          float delta, float smallest) {
  if (edge == AxisEdge::None) return {.position = position, .size = size};
  const bool moves_start = edge == AxisEdge::Start;
  const float end = position + size;

  float wanted =
      held((moves_start ? position : end) + delta, std::fmin(position, 0.0F), std::fmax(end, 1.0F));
  std::optional<float> grid_line;
  if (axis) {
    if (const auto move = move_to_guide(*axis, std::array{wanted})) {
      wanted += *move;
    } else if (axis->grid) {
      grid_line = wanted = nearest_grid_line(*axis, wanted);
    }
  }

  // A box already below the smallest size keeps its size as the limit, so touching a handle does
  // not make it grow.
  const float least = std::fmin(smallest, size);
  // The opposite edge stays fixed. Dragging the start of [0.2, 0.5] by 0.4 wants 0.6, but a
  // smallest size of 0.1 stops it at 0.4.
  const float moved = moves_start ? std::fmin(wanted, end - least) : std::fmax(wanted, position + least);
  AxisPlacement placed{.position = moves_start ? moved : position,
                       .size = moves_start ? end - moved : moved - position};
  // An edge stopped by the size limit is no longer where the snap put it, so it reports no lines.
  // Exact comparison works because fmin and fmax return one of their arguments unchanged.
  if (axis && moved == wanted) {
    placed.guides = Axis::lying_on(axis->lines, std::array{moved});
    placed.grid_line = grid_line;
  }
  return placed;
}

SnapOutcome resize_rect(const Rect& rect, ResizeHandle handle, const std::optional<SnapTargets>& targets,
                        float dx, float dy, float smallest_w, float smallest_h) {
  // A corner handle moves an edge in both directions; a side handle gives None for the other one,
  // which resize_axis returns as it was.
  const HandleEdges edges = edges_of(handle);
  return outcome_of(
      resize_axis(edges.across, axis_of(targets, AxisDirection::Across), rect.x, rect.w, dx, smallest_w),
      resize_axis(edges.down, axis_of(targets, AxisDirection::Down), rect.y, rect.h, dy, smallest_h));
}

}  // namespace qlm_domain
