/*
 * Checks `ProcessActivityKeepAwake` against a fake screen saver that answers over a real session
 * bus. The fake logs each call's name and first argument, and the test compares that log.
 */
#include "platform/desktop/keep_awake.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "platform/main_queue.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

// Stands in for the desktop's screen saver on the test's own session bus.
class ScreenSaver final : public QDBusVirtualObject {
 public:
  QStringList calls;

  ScreenSaver() {
    bus_.registerService("org.freedesktop.ScreenSaver");
    bus_.registerVirtualObject("/org/freedesktop/ScreenSaver", this);
  }
  ~ScreenSaver() override { QDBusConnection::disconnectFromBus(bus_.name()); }

 private:
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
    // Logging on the main queue keeps `calls` on the thread that the test reads it from.
    postToMain(this, [this, call] { calls << call.member() + ' ' + call.arguments().front().toString(); });
    return bus.send(call.createReply(42U));
  }

  QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "screen-saver");
};

TEST(KeepAwake, InhibitsOnceAndReleasesEvenBeforeTheAnswerHasCome) {
  ScreenSaver screenSaver;
  ProcessActivityKeepAwake hold;
  hold.set(true);
  hold.set(true);
  // Released with no turn of the event loop since `set(true)`, yet `UnInhibit` must carry the
  // cookie 42 from the reply. The second `set(true)` must add no call.
  hold.set(false);
  ASSERT_TRUE(qlm_test::eventually([&] { return screenSaver.calls.size() == 2; }));
  EXPECT_EQ(screenSaver.calls.join(", "), "Inhibit Quillmere, UnInhibit 42");
}

}  // namespace
}  // namespace qlm
