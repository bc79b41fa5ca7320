// What may be dragged within the service list, and where a drop on it lands. Main thread only.
#pragma once

#include <any>
#include <vector>

#include "app/kit/lists/item_view.h"
#include "models/live/outline/nodes.h"

namespace qlm {

class LiveModel;
struct ServiceListHooks;

// A drag moves one row or one section. Empty for the cue on air, or a section that holds it.
[[nodiscard]] std::any serviceDragOf(const LiveModel& live, const std::vector<ServiceListRowNode>& rows);

[[nodiscard]] ui::DropHint judgeServiceDrop(const LiveModel& live, const ui::DragPayload& payload,
                                            const ui::DropPlace& place);
void takeServiceDrop(LiveModel& live, const ServiceListHooks& hooks, const ui::DragPayload& payload,
                     const ui::DropPlace& place);

}  // namespace qlm
