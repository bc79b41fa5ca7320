// Shows the message that is on the stage display and what is left of its hold, and nothing when there is
// none. A click changes the message and its menu takes it down. Main thread only.
#pragma once

#include <functional>

#include "platform/scheduler.h"

class QWidget;

namespace qlm {

class LiveModel;

[[nodiscard]] QWidget* stageMessageChip(LiveModel& live, std::function<void()> onOpen,
                                        const Scheduler& clock = mainScheduler());

}  // namespace qlm
