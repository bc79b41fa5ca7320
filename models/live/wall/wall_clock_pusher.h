// Tells the engine the time of day, which its stage clocks show. The application owns it; main thread only.
#pragma once

#include <QDateTime>

#include "models/client/core_client.h"
#include "platform/scheduler.h"

namespace qlm {

class WallClockPusher {
 public:
  static constexpr Seconds interval{0.5};

  explicit WallClockPusher(CoreClient& core, Scheduler& scheduler = mainScheduler());

  // Hears only the first of a run of failures. Writes to the log unless replaced.
  RefusalHandler onFailureOnset;

  // Pushes now and at every interval.
  void start();
  void stop() { tick_.cancel(); }
  void push(const QDateTime& now);

 private:
  CoreClient& core_;
  const Scheduler& clock_;
  Timer tick_;
  bool isFailing_ = false;
};

}  // namespace qlm
