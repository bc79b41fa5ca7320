// Calls to desktop services over D-Bus that never block the caller. Main thread only.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <functional>

namespace qlm {

struct BusService {
  const char* name;
  const char* path;
  const char* interface;
};

// `answered` gets the reply, or the error message when the bus or the service is missing.
void callBus(const QDBusConnection& bus, const BusService& service, const QString& method,
             const QVariantList& arguments, std::function<void(const QDBusMessage&)> answered = {});

}  // namespace qlm
