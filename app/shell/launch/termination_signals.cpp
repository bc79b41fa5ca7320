#include "app/shell/launch/termination_signals.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <csignal>

namespace qlm {
namespace {

// Writing to a descriptor is about all that a signal handler may do. It stays open for good, since
// a handler may still be running on another thread when the listener goes.
int signalCounter() {
  static const int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return descriptor;
}

void noteSignal(int) {
  const int interruptedError = errno;
  eventfd_write(signalCounter(), 1);
  errno = interruptedError;
}

void handleTermination(void (*handler)(int)) {
  for (const int number : {SIGTERM, SIGINT}) std::signal(number, handler);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : wakeUp_(signalCounter(), QSocketNotifier::Read) {
  QObject::connect(&wakeUp_, &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
    if (eventfd_t count = 0; eventfd_read(signalCounter(), &count) == 0) onSignal();
  });
  handleTermination(noteSignal);
}

TerminationSignals::~TerminationSignals() { handleTermination(SIG_DFL); }

}  // namespace qlm
