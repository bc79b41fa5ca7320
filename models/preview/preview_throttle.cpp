/*
 * Funnels requests, settled sizes, finished renders and elapsed spacing through `trySend`, which
 * has at most one render under way.
 */
#include "models/preview/preview_throttle.h"

namespace qlm {

void PreviewThrottle::want() {
  isWanted_ = isStale_ = true;
  trySend();
}

void PreviewThrottle::resized(QSize size) {
  if (size_.isEmpty() || size.isEmpty()) return adopt(size);
  settling_.start(resizeDebounce, [this, size] { adopt(size); });
}

void PreviewThrottle::completed() {
  isInFlight_ = false;
  trySend();
}

void PreviewThrottle::adopt(QSize size) {
  settling_.cancel();
  size_ = size;
  trySend();
}

void PreviewThrottle::trySend() {
  // `isWanted_` outlives a render, so a new size alone brings another.
  if (!isWanted_ || size_.isEmpty() || (!isStale_ && size_ == issuedSize_)) return;
  if (isInFlight_ || spacing_.isActive() || settling_.isActive()) return;
  isStale_ = false;
  // Set before `issue_`, so that a `completed` arriving within that call is not lost.
  isInFlight_ = true;
  issuedSize_ = size_;
  spacing_.start(minimumInterval, [this] { trySend(); });
  issue_(size_);
}

}  // namespace qlm
