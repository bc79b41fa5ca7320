/*
 * Keeps the computer awake through two D-Bus inhibitions that last as long as one Activity object.
 * Creating it sends both requests, the replies fill in the tokens later, and destroying it gives
 * them back. The hold counts as held from the moment of asking, whether or not a service grants
 * it.
 */
#include "platform/desktop/keep_awake.h"

#include <QGuiApplication>
#include <QPointer>

#include "platform/desktop/bus_call.h"
#include "platform/log.h"

namespace qlm {
namespace {

constexpr BusService screenSaver{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                 "org.freedesktop.ScreenSaver"};
constexpr BusService loginManager{"org.freedesktop.login1", "/org/freedesktop/login1",
                                  "org.freedesktop.login1.Manager"};
constexpr auto applicationName = "Quillmere";
constexpr auto reason = "Quillmere is showing an output on a connected display";

// The token that a service granted, or an invalid value.
QVariant grantOf(const BusService& service, const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ReplyMessage) return reply.arguments().value(0);
  logWarning("{} will not keep the computer awake: {}", service.name, reply.errorMessage());
  return {};
}

void releaseScreenSaver(const QVariant& cookie) {
  // An invalid cookie was refused or has not arrived yet, so there is nothing to return.
  if (cookie.isValid()) callBus(QDBusConnection::sessionBus(), screenSaver, "UnInhibit", {cookie});
}

}  // namespace

class ProcessActivityKeepAwake::Activity final : public QObject {
 public:
  Activity() {
    // Replies can arrive after this object is gone, when a plain `this` would dangle.
    const QPointer self(this);
    callBus(QDBusConnection::sessionBus(), screenSaver, "Inhibit", {applicationName, reason},
            [self](const QDBusMessage& reply) {
              const auto cookie = grantOf(screenSaver, reply);
              // A cookie that arrives too late is returned at once, or the screen saver would stay
              // inhibited with nobody left to release it.
              if (self)
                self->screenSaverCookie_ = cookie;
              else
                releaseScreenSaver(cookie);
            });
    callBus(QDBusConnection::systemBus(), loginManager, "Inhibit", {"idle", applicationName, reason, "block"},
            [self](const QDBusMessage& reply) {
              if (self) self->idleLock_ = grantOf(loginManager, reply);
            });
  }

  // The idle lock needs no call: its descriptor closes with the member.
  ~Activity() override { releaseScreenSaver(screenSaverCookie_); }

 private:
  QVariant screenSaverCookie_;
  QVariant idleLock_;  // A file descriptor: closing it ends the lock.
};

ProcessActivityKeepAwake::ProcessActivityKeepAwake() = default;
// Defined here because unique_ptr needs the complete Activity to delete it.
ProcessActivityKeepAwake::~ProcessActivityKeepAwake() = default;

void ProcessActivityKeepAwake::set(bool held) {
  if (held != isHeld()) activity_ = held ? std::make_unique<Activity>() : nullptr;
}

int KeepAwakePolicy::connectedDisplays() { return static_cast<int>(QGuiApplication::screens().size()); }

}  // namespace qlm
