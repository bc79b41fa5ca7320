/*
 * Sends a D-Bus method call without waiting and delivers the reply, if it is wanted, from the
 * event loop.
 */
#include "platform/desktop/bus_call.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>

namespace qlm {

void callBus(const QDBusConnection& bus, const BusService& service, const QString& method,
             const QVariantList& arguments, std::function<void(const QDBusMessage&)> answered) {
  auto call = QDBusMessage::createMethodCall(service.name, service.path, service.interface, method);
  call.setArguments(arguments);
  if (!answered) {
    bus.send(call);
  } else if (!bus.isConnected()) {
    // Runs before callBus returns, unlike a real reply, so callers must have their state ready
    // beforehand.
    answered(QDBusMessage::createError(QDBusError::Disconnected, "there is no message bus"));
  } else {
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending, [pending, answered] {
      answered(pending->reply());
      // Deferred because the watcher is still emitting its signal.
      pending->deleteLater();
    });
  }
}

}  // namespace qlm
