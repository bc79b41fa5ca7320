// The console's right-hand column, from which the operator runs what the audience sees. Both models
// must outlive the view. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class OutputColumnController;
class PreviewPaneModel;

[[nodiscard]] ui::View outputColumnView(OutputColumnController& controller, PreviewPaneModel& livePane);

}  // namespace qlm
