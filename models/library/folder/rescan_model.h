// Has the engine walk the library folder again, and follows that job to its end. The application
// owns it. Main thread only.
#pragma once

#include <QObject>

#include "models/client/refusal.h"
#include "platform/published.h"

namespace qlm {

class CoreClient;

// Waits for one rescan, which ends with whichever of its report and its completion comes first.
class RescanJobWait {
 public:
  // Job zero is no job. Answers whether this one is now awaited.
  bool begin(std::uint64_t job);
  // Answers whether the event ended the wait.
  bool settle(const pb::Event& event);
  [[nodiscard]] bool isOutstanding() const { return outstanding_() != 0; }

 private:
  Published<std::uint64_t> outstanding_;
};

class RescanModel final : public QObject {
 public:
  explicit RescanModel(CoreClient& core) : core_(core) {}

  // Of this model's own rescan only.
  std::function<void(const pb::RescanReport&)> onReport;
  RefusalHandler onRefusal;

  void start();
  void stop() { subscription_.disconnect(); }
  [[nodiscard]] bool isRescanning() const { return wait_.isOutstanding(); }
  // One at a time. Answers whether one was started.
  bool rescan();

 private:
  void handle(const pb::Event& event);

  CoreClient& core_;
  Connection subscription_;
  RescanJobWait wait_;
};

}  // namespace qlm
