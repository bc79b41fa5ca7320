// The Bluetooth door's objects on the system bus, as bluetoothd reads and calls them: the GATT
// service with its rx, tx and info characteristics, and the advertisement that names it.
#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QString>

#include "platform/bluetooth/bluez.h"

namespace qlm {

class BleEngine;
class PhoneLinks;

class GattService {
 public:
  // Where the advertisement lives on the bus.
  static QString advertisementPath();

  // The engine and the links must outlive the service.
  GattService(BleEngine& engine, PhoneLinks& links) : engine_(engine), links_(links) {}

  // The info value, a JSON object that the engine gives as the remote comes on; its "name" is
  // the name the advertisement carries.
  void setInfo(const QByteArray& info);

  // What the application registers with bluetoothd: the service and its characteristics.
  [[nodiscard]] bluez::ManagedObjects applicationObjects() const;

  // The answer to one of bluetoothd's calls to the service, its characteristics or the advertisement.
  [[nodiscard]] QDBusMessage answer(const QDBusMessage& call);

 private:
  [[nodiscard]] bluez::ManagedObjects objects() const;
  [[nodiscard]] QDBusMessage read(const QDBusMessage& call) const;
  [[nodiscard]] QDBusMessage write(const QDBusMessage& call);
  [[nodiscard]] QDBusMessage acquireNotify(const QDBusMessage& call);

  BleEngine& engine_;
  PhoneLinks& links_;
  QByteArray info_;
  QString machineName_;
};

}  // namespace qlm
