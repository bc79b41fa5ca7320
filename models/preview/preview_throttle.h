// Paces the renders of one preview pane: never two at once, never closer than a tenth of a second, and
// none while the pane is being resized or has no size. The pane owns it. Main thread only.
#pragma once

#include <QSize>
#include <functional>
#include <optional>

#include "platform/scheduler.h"

namespace qlm {

class PreviewThrottle {
 public:
  static constexpr Seconds minimumInterval{0.1};
  static constexpr Seconds resizeDebounce{0.15};

  // `issue` starts a render of what is wanted by then, which must end in `completed`.
  PreviewThrottle(Scheduler& scheduler, std::function<void(QSize)> issue)
      : issue_(std::move(issue)), spacing_(scheduler), settling_(scheduler) {}

  // Something is to be drawn, or drawn again.
  void want();
  void cancel() { isWanted_ = isStale_ = false; }
  // In pixels; empty while the pane is off screen. A first size is used at once.
  void resized(QSize size);
  void completed();

 private:
  void adopt(QSize size);
  void trySend();

  std::function<void(QSize)> issue_;
  QSize size_;
  QSize issuedSize_;
  bool isWanted_ = false;
  bool isStale_ = false;
  bool isInFlight_ = false;
  Timer spacing_;
  Timer settling_;
};

}  // namespace qlm
