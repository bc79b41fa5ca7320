/*
 * Posts the granted answer through a zero-length timer, so that done runs from the event loop.
 */
#include "app/listen/system_microphone_access.h"

#include <QCoreApplication>
#include <QTimer>

namespace qlm {

void SystemMicrophoneAccess::requestAccess(std::function<void(bool granted)> done) {
  QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(true); });
}

}  // namespace qlm
