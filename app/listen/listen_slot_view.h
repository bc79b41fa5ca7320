// Listen's place in the dock: the offer to set it up, a set-up in progress that can be continued,
// the bar with Start listening while it is off, or the heard strip while it is on or paused. The
// dock makes it once and keeps it. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class HeardStripModel;
class ListenDockState;
class ListenModel;

ui::View listenSlotView(ListenModel& listen, HeardStripModel& heard, ListenDockState& dock);

}  // namespace qlm
