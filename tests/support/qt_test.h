// For tests that have an event loop: waiting while it turns, and readable strings in failures.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <ostream>

#include "tests/support/wait_for.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace qlm_test {

// Turns the event loop until the condition holds: `ASSERT_TRUE(eventually([&] { return done; }))`.
template <class Condition>
[[nodiscard]] bool eventually(Condition condition, std::chrono::milliseconds timeout = patience) {
  return wait_for(
      [&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<bool>(condition());
      },
      timeout);
}

}  // namespace qlm_test
