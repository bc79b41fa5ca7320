// The two slide pictures of the console: the live pane follows the cue on air, and the preview pane
// shows the operator's pick or else what comes next. The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <memory>

#include "models/preview/preview_pane_model.h"

namespace qlm {

class LiveModel;

class PreviewPanesModel final : public QObject {
 public:
  PreviewPanesModel(CoreClient& core, const LiveModel& live, Scheduler& scheduler = mainScheduler());

  PreviewPaneModel livePane;
  PreviewPaneModel previewPane;
  // Told of every selection, before the pane shows it.
  Signal<PreviewSelection> selected;

  void start();
  void stop() { following_.reset(); }

  [[nodiscard]] const PreviewSelection& selection() const { return selection_; }
  void select(PreviewSelection selection);

 private:
  void refresh();
  void showSelection();
  [[nodiscard]] ServiceItems itemsOf(std::uint64_t playlist) const;

  const LiveModel& live_;
  PreviewSelection selection_;
  std::uint64_t seenLiveState_ = 0;
  // The preview's count of asks when the wall last changed.
  std::uint64_t asksAtWallChange_ = 0;
  // The context of its subscriptions, while it is started.
  std::unique_ptr<QObject> following_;
};

}  // namespace qlm
