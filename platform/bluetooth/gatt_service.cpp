/*
 * Describes the service to bluetoothd as a tree of D-Bus objects and answers the calls made on
 * them. answer() sorts each call by interface and method: property queries are served from a tree
 * built on the spot, reads come from the stored info, and writes and subscriptions go to the phone
 * links. Each handler checks the object path itself, since the method name alone does not say
 * which characteristic is meant. setInfo() must run before advertising for the machine's name to
 * appear.
 */
#include "platform/bluetooth/gatt_service.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "platform/bluetooth/bluetooth_door.h"
#include "platform/bluetooth/phone_links.h"

namespace qlm {

namespace att = bluez::att;
using bluez::InterfaceMap;
using bluez::ManagedObjects;

namespace {

QString path(const char* leaf) { return QString(BluetoothDoor::objectRoot) + leaf; }
const QString servicePath = path("/service0");
const QString rxPath = path("/service0/rx");
const QString txPath = path("/service0/tx");
const QString infoPath = path("/service0/info");
const QString advertPath = path("/advertisement");

// The options dictionary of a GATT call, which arrives still marshalled.
QVariantMap options(const QDBusMessage& call, int index) {
  // A missing argument gives an empty map, so an option read from it takes its default, such as
  // offset 0.
  if (call.arguments().size() <= index) return {};
  const QVariant raw = call.arguments().at(index);
  if (raw.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(raw.value<QDBusArgument>());
  return raw.toMap();
}

// The device's object path is what tells phones apart in the links, so reads of it must give the
// same text for a write as for a subscription.
QString deviceOf(const QVariantMap& options) {
  const QVariant device = options.value("device");
  if (device.canConvert<QDBusObjectPath>()) return device.value<QDBusObjectPath>().path();
  return device.toString();
}

}  // namespace

QString GattService::advertisementPath() { return advertPath; }

void GattService::setInfo(const QByteArray& info) {
  // The bytes are kept as given, even if they are not valid JSON, because read() returns them
  // unchanged.
  info_ = info;
  const QJsonDocument document = QJsonDocument::fromJson(info);
  const QJsonValue name = document.isObject() ? document.object().value("name") : QJsonValue();
  // Without a string name the old one is cleared rather than kept.
  machineName_ = name.isString() ? name.toString() : QString();
}

// Built anew for each call, so it reflects the latest name without any copy to keep up to date.
ManagedObjects GattService::objects() const {
  const auto characteristic = [](const char* uuid, QStringList flags) {
    return InterfaceMap{{bluez::characteristicInterface,
                         {{"UUID", QString(uuid)},
                          {"Service", QVariant::fromValue(QDBusObjectPath(servicePath))},
                          {"Flags", flags}}}};
  };
  QVariantMap advert{{"Type", QString("peripheral")},
                     {"ServiceUUIDs", QStringList{BluetoothDoor::serviceUUID}}};
  // An empty name is left out, so the advertisement then carries only its type and the service's
  // UUID.
  if (!machineName_.isEmpty()) advert.insert("LocalName", machineName_);
  return {
      {QDBusObjectPath(servicePath),
       {{bluez::serviceInterface, {{"UUID", QString(BluetoothDoor::serviceUUID)}, {"Primary", true}}}}},
      {QDBusObjectPath(rxPath), characteristic(BluetoothDoor::rxUUID, {"write"})},
      {QDBusObjectPath(txPath), characteristic(BluetoothDoor::txUUID, {"notify"})},
      {QDBusObjectPath(infoPath), characteristic(BluetoothDoor::infoUUID, {"read"})},
      {QDBusObjectPath(advertPath), {{bluez::advertisementInterface, advert}}},
  };
}

ManagedObjects GattService::applicationObjects() const {
  ManagedObjects all = objects();
  // The advertisement is registered by a call of its own and is not part of the GATT application.
  all.remove(QDBusObjectPath(advertPath));
  return all;
}

QDBusMessage GattService::answer(const QDBusMessage& call) {
  const QString member = call.member();
  const QString where = call.path();
  if (call.interface() == bluez::objectManagerInterface && member == "GetManagedObjects")
    return call.createReply(QVariant::fromValue(applicationObjects()));
  if (call.interface() == bluez::propertiesInterface && member == "GetAll") {
    // An unknown path or interface gives an empty property map here, while Get below answers with
    // an error.
    const QString interface = call.arguments().value(0).toString();
    return call.createReply(QVariant::fromValue(objects().value(QDBusObjectPath(where)).value(interface)));
  }
  if (call.interface() == bluez::propertiesInterface && member == "Get") {
    const QVariantMap props =
        objects().value(QDBusObjectPath(where)).value(call.arguments().value(0).toString());
    const QString name = call.arguments().value(1).toString();
    if (!props.contains(name))
      return call.createErrorReply("org.freedesktop.DBus.Error.InvalidArgs", "no such property");
    // Get returns a D-Bus variant, so the value is wrapped once more; without that the reply would
    // have the bare type.
    return call.createReply(QVariant::fromValue(QDBusVariant(props.value(name))));
  }
  if (member == "ReadValue") return read(call);
  if (member == "WriteValue") return write(call);
  if (member == "AcquireNotify") return acquireNotify(call);
  // Only acknowledged here; the worker has already noted that the advertisement is gone.
  if (member == "Release" && where == advertPath) return call.createReply();
  if (member == "Introspect") return call.createReply(QString());
  return call.createErrorReply(att::notSupported, "not supported");
}

QDBusMessage GattService::read(const QDBusMessage& call) const {
  if (call.path() != infoPath)
    return call.createErrorReply(att::notSupported, "only the info value can be read");
  const qsizetype offset = options(call, 0).value("offset").toUInt();
  // An offset equal to the size is allowed and marks the end. For 30 bytes, offset 22 gives the
  // last 8, offset 30 gives none and 31 is an error.
  if (offset > info_.size()) return call.createErrorReply(att::invalidOffset, "offset beyond the value");
  return call.createReply(QVariant::fromValue(info_.mid(offset)));
}

// bluetoothd hands over one write at a time, which is the whole of a batch here.
QDBusMessage GattService::write(const QDBusMessage& call) {
  // Checked first, because the links pass a write on to the engine without asking again.
  if (!engine_.isAvailable()) return call.createErrorReply(att::failed, "the engine is not running");
  if (call.path() != rxPath) return call.createErrorReply(att::notPermitted, "only rx can be written");
  const QVariantMap given = options(call, 1);
  // Each write is taken as one whole chunk, so there is no earlier part that a later offset could
  // continue. A missing offset reads as 0.
  if (given.value("offset").toUInt() != 0)
    return call.createErrorReply(att::invalidOffset, "writes start at offset 0");
  switch (links_.receive(deviceOf(given), call.arguments().value(0).toByteArray())) {
    case PhoneLinks::Write::taken: return call.createReply();
    // A phone that is subscribed but still waiting for its turn ends up here too.
    case PhoneLinks::Write::noLink:
      return call.createErrorReply(att::notAuthorized, "this phone has no link");
    case PhoneLinks::Write::refused: break;
  }
  return call.createErrorReply(att::failed, "the engine refused the chunk");
}

QDBusMessage GattService::acquireNotify(const QDBusMessage& call) {
  if (call.path() != txPath) return call.createErrorReply(att::notSupported, "only tx notifies");
  const QVariantMap given = options(call, 0);
  // 23 is the smallest ATT MTU on Bluetooth LE. The floor also covers a missing value, which reads
  // as 0, and keeps the subtraction of 3 in subscribe() from wrapping: 0 becomes 23 and leaves 20
  // bytes, while 185 stays and leaves 182.
  const std::uint32_t mtu = std::max(23U, given.value("mtu").toUInt());
  // This end belongs to this method until it is closed below; the links keep the other end and
  // send through it.
  const int phoneEnd = links_.subscribe(deviceOf(given), mtu);
  if (phoneEnd < 0) return call.createErrorReply(att::failed, "no socket for notifications");
  // The descriptor is copied into the reply, so our copy of the phone's end closes at once.
  QDBusMessage reply = call.createReply(
      {QVariant::fromValue(QDBusUnixFileDescriptor(phoneEnd)), QVariant::fromValue(ushort(mtu))});
  ::close(phoneEnd);
  return reply;
}

}  // namespace qlm
