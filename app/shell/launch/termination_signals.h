// Turns SIGTERM and SIGINT into a call on the main thread. The entry point owns the one instance.
#pragma once

#include <QSocketNotifier>
#include <functional>

namespace qlm {

class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();

 private:
  QSocketNotifier wakeUp_;
};

}  // namespace qlm
