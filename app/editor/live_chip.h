// The title bar's reminder, while the operator prepares, that something is playing on air.
// Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class LiveState;

// Follows the layers by itself, and takes no room while it has nothing to say.
ui::View editorLiveChip(const LiveState& live, ui::Value<bool> isWanted,
                        const Scheduler& clock = mainScheduler());

}  // namespace qlm
