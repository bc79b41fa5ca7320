// SnapRect, ResizeRect and NudgeRect: where a box lands. The shell asks on every pointer move and
// keeps no geometry of its own.
#include "core/qlm-domain/slide/boxes.h"
#include "core/qlm-ffi/dispatch/editing/reading.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/editing/wire_enums.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;

// As a fraction of the canvas height.
constexpr float default_threshold = 0.01F;

// The presence is passed in because a missing rect still reads as one, with default numbers. The
// holder is named in the refusal.
Rect require_rect(bool present, const pb::Rect& wire, std::string_view holder) {
  const Rect rect = qlm_proto::from_wire(wire);
  if (!present || !is_sound_rect(rect))
    throw CommandError::invalid_arg(fmt::format("{} carries no finite rect", holder));
  return rect;
}

// Nothing when snapping is off, and then the document is not read.
std::optional<SnapTargets> snap_targets(LiveDispatcher& core, const auto& request,
                                        std::string_view request_name) {
  if (!request.snap()) return std::nullopt;
  if (!is_distance(request.threshold())) {
    throw CommandError::invalid_arg(
        fmt::format("{}: threshold is a finite distance, not negative", request_name));
  }
  const StageSlide slide = read_stage_slide(core, document_key(request, request_name), request.slide_index());
  // A threshold of 0 stands for the default, since an unset number also reads as 0: 0 becomes
  // 0.01, while 0.02 stays as sent. On a canvas 1080 high, 0.01 is 10.8.
  SnapTargets targets{.distance = request.threshold() == 0 ? default_threshold : request.threshold(),
                      .aspect = slide.theme.canvas.ratio(),
                      .grid = request.grid()};
  for (const SlideBox& box : slide_boxes(slide.drawn)) {
    // The boxes being moved are left out, or a box would snap to the place that it is leaving.
    if (std::ranges::count(request.moving(), box.element) == 0) targets.rects.push_back(box.frame);
  }
  return targets;
}

// The guides across are x positions and so are drawn as vertical lines, and the guides down are y
// positions drawn as horizontal ones. There may be several guides, but at most one grid line in
// each direction.
void add_snap_lines(auto& answer, const SnapOutcome& outcome) {
  const auto add = [&](float position, bool vertical, bool grid) {
    auto& line = *answer.add_lines();
    line.set_position(position);
    line.set_vertical(vertical);
    line.set_grid(grid);
  };
  for (const float x : outcome.guides_across) add(x, /*vertical=*/true, /*grid=*/false);
  for (const float y : outcome.guides_down) add(y, /*vertical=*/false, /*grid=*/false);
  if (outcome.grid_across) add(*outcome.grid_across, /*vertical=*/true, /*grid=*/true);
  if (outcome.grid_down) add(*outcome.grid_down, /*vertical=*/false, /*grid=*/true);
}

pb::SnapRectResponse snap(LiveDispatcher& core, const pb::SnapRectRequest& request) {
  const Rect rect = require_rect(request.has_rect(), request.rect(), "SnapRect");
  // Without a from, the rect stands in for it, so drag_rect is given a drag that has gone nowhere.
  // Only the corner of from is used below, though the whole rect must be sound.
  const Rect from = request.has_from() ? require_rect(true, request.from(), "SnapRect's from") : rect;
  const auto targets = snap_targets(core, request, "SnapRect");
  // Only a drag that says where it began is held on the canvas.
  const SnapOutcome outcome = targets && !request.has_from() ? snap_moved(rect, *targets)
                                                             : drag_rect(rect, {from.x, from.y}, targets);

  pb::SnapRectResponse answer;
  *answer.mutable_snapped() = qlm_proto::to_wire(outcome.rect);
  add_snap_lines(answer, outcome);
  return answer;
}

pb::ResizeRectResponse resize(LiveDispatcher& core, const pb::ResizeRectRequest& request) {
  const Rect original = require_rect(request.has_original(), request.original(), "ResizeRect");
  const auto handle = qlm_proto::enum_from_wire<ResizeHandle>(request.handle());
  // A handle that the enum does not know is refused, as there is no sensible edge or corner to
  // fall back on.
  if (!handle) throw CommandError::invalid_arg("ResizeRect names no handle");
  if (!std::isfinite(request.dx()) || !std::isfinite(request.dy())) {
    throw CommandError::invalid_arg("ResizeRect: dx and dy are finite distances");
  }
  // One number serves as both the least width and the least height. With 0 each side takes its own
  // default instead, while 0.1 means 0.1 for both.
  const float least = request.min_size();
  if (!is_distance(least))
    throw CommandError::invalid_arg("ResizeRect: min_size is a finite size, not negative");
  // The document is read only here, inside snap_targets, once the checks above have passed. With
  // snapping off it is not read at all, and resize_rect gets empty targets.
  const SnapOutcome outcome =
      resize_rect(original, *handle, snap_targets(core, request, "ResizeRect"), request.dx(), request.dy(),
                  least == 0 ? least_box_width : least, least == 0 ? least_box_height : least);

  pb::ResizeRectResponse answer;
  *answer.mutable_resized() = qlm_proto::to_wire(outcome.rect);
  // The lines belong to the rect just sent, as both come from the one outcome.
  add_snap_lines(answer, outcome);
  return answer;
}

// Needs nothing but the request, so a nudge reads no document and answers with no snap lines.
pb::NudgeRectResponse nudge(LiveDispatcher&, const pb::NudgeRectRequest& request) {
  const Rect rect = require_rect(request.has_rect(), request.rect(), "NudgeRect");
  pb::NudgeRectResponse answer;
  *answer.mutable_nudged() =
      qlm_proto::to_wire(nudge_rect(rect, request.across(), request.down(), request.by_cell()));
  return answer;
}

}  // namespace

void add_snapping_routes(Router& router) {
  router.add(snap);
  router.add(resize);
  router.add(nudge);
}

}  // namespace qlm_ffi
