// The console's preview queue: a grid with one card for each slide of the queued item, closed by a tile
// for the item after it. A click previews a card and a double click takes it live. Main thread only.
#pragma once

class QWidget;

namespace qlm {

class PreviewQueueModel;

// The model must outlive the view.
[[nodiscard]] QWidget* previewQueuePanelView(PreviewQueueModel& queue);

}  // namespace qlm
