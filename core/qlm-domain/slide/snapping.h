// Nudging, dragging and resizing a box. A box is held on the canvas, or as far past an edge as it
// began, and a guide in reach always wins over the grid. Pure: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/qlm-domain/geom.h"

namespace qlm_domain {

// Where a box ended up along one axis, with the guides it lies on and the grid line that placed it.
struct AxisPlacement {
  std::vector<float> guides;
  float position = 0;
  float size = 0;
  std::optional<float> grid_line;
};

// Everything that one direction snaps to.
struct Axis {
  std::vector<float> lines;
  float reach = 0;
  bool grid = false;
  std::uint16_t cells = 1;

  AxisPlacement moved(float position, float size) const;
  // The lines that any of `positions` lies on, ascending and without repeats.
  static std::vector<float> lying_on(std::span<const float> lines, std::span<const float> positions);
};

enum class AxisDirection : std::uint8_t { Across, Down };

struct SnapTargets {
  // The other boxes. The canvas's own edges and middle are always targets.
  std::vector<Rect> rects;
  // How close counts, as a fraction of the canvas height.
  float distance = 0;
  float aspect = 1;
  bool grid = false;

  Axis axis(AxisDirection direction) const;
};

struct SnapOutcome {
  // The x of each vertical guide, and the y of each horizontal one.
  std::vector<float> guides_across;
  std::vector<float> guides_down;
  std::optional<float> grid_across;
  std::optional<float> grid_down;
  Rect rect;

  bool operator==(const SnapOutcome&) const = default;
};

enum class ResizeHandle : std::uint8_t {
  NorthWest,
  North,
  NorthEast,
  East,
  SouthEast,
  South,
  SouthWest,
  West,
};

// The edge that a handle moves along one axis.
enum class AxisEdge : std::uint8_t { None, Start, End };

// Steps of a hundredth of the canvas, or of one cell of the 16 × 9 grid.
Rect nudge_rect(const Rect& rect, std::int32_t across, std::int32_t down, bool by_cell);
SnapOutcome snap_moved(const Rect& rect, const SnapTargets& targets);
// `start` is the box's corner when the drag began.
SnapOutcome drag_rect(const Rect& proposed, Point start, const std::optional<SnapTargets>& targets);

AxisPlacement resize_axis(AxisEdge edge, const std::optional<Axis>& axis, float position, float size,
                          float delta, float smallest);
SnapOutcome resize_rect(const Rect& rect, ResizeHandle handle, const std::optional<SnapTargets>& targets,
                        float dx, float dy, float smallest_w, float smallest_h);

}  // namespace qlm_domain
