// The big picture of the output column: what the watched screen shows now, or how the wall is held.
// Both models must outlive the view. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class OutputColumnController;
class PreviewPaneModel;

// The pane's own rendering of the slide stands in while no output has a picture.
[[nodiscard]] ui::View livePaneView(OutputColumnController& column, PreviewPaneModel& pane);
// The colour that rings the pane's card; unset while there is nothing to show.
[[nodiscard]] QColor liveChannel(const OutputColumnController& column, const PreviewPaneModel& pane);

}  // namespace qlm
