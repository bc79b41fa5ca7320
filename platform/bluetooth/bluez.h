// The names bluetoothd answers to on the system bus, as the Bluetooth door uses them.
#pragma once

#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace qlm::bluez {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

constexpr auto service = "org.bluez";
constexpr auto gattManager = "org.bluez.GattManager1";
constexpr auto advertisingManager = "org.bluez.LEAdvertisingManager1";
constexpr auto adapterInterface = "org.bluez.Adapter1";
constexpr auto serviceInterface = "org.bluez.GattService1";
constexpr auto characteristicInterface = "org.bluez.GattCharacteristic1";
constexpr auto advertisementInterface = "org.bluez.LEAdvertisement1";
constexpr auto propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr auto objectManagerInterface = "org.freedesktop.DBus.ObjectManager";

// The answers a request may get, as bluetoothd turns them into ATT errors.
namespace att {
constexpr auto notPermitted = "org.bluez.Error.NotPermitted";
constexpr auto notSupported = "org.bluez.Error.NotSupported";
constexpr auto invalidOffset = "org.bluez.Error.InvalidOffset";
constexpr auto notAuthorized = "org.bluez.Error.NotAuthorized";
constexpr auto failed = "org.bluez.Error.Failed";
}  // namespace att

// Whether an error bluetoothd gave means this program may not use it.
inline bool isDenied(const QString& error) {
  return error == "org.freedesktop.DBus.Error.AccessDenied" || error == "org.bluez.Error.NotAuthorized";
}

}  // namespace qlm::bluez
