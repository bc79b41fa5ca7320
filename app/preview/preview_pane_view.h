// The console's preview pane: a captioned card with what the next take will put on air, or with what the
// operator has picked. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;

namespace qlm {

class PreviewQueueModel;

struct PreviewPaneHooks {
  std::function<void(std::uint64_t media)> onOpenInEditor;
  std::function<void(std::uint64_t media)> onOptimize;
};

// The model must outlive the view.
[[nodiscard]] QWidget* previewPaneView(PreviewQueueModel& queue, PreviewPaneHooks hooks);

}  // namespace qlm
