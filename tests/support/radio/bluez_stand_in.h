// Stands in for bluetoothd on the test's system bus, with one adapter, and plays the phones: it
// subscribes to a characteristic with an MTU, writes and reads, takes notifications from the
// socket it was given, and hangs up. It answers on a thread of its own, so the program may be in
// this process or another; the phones' calls block the calling thread until the program answers.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace qlm_test {

class BluezStandIn final : public QDBusVirtualObject {
 public:
  using InterfaceMap = QMap<QString, QVariantMap>;
  using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;
  static constexpr auto adapterPath = "/org/bluez/hci0";

  // `registrationError`: what the adapter answers a registration with, a D-Bus error name, or empty
  // for success.
  explicit BluezStandIn(bool powered = true, bool hasAdapter = true, QString registrationError = {})
      : hasAdapter_(hasAdapter), registrationError_(std::move(registrationError)), powered_(powered) {
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
    bus_.registerVirtualObject("/", this, QDBusConnection::SubPath);
    // The bus hands calls to the thread the object lives on.
    thread_.start();
    moveToThread(&thread_);
    bus_.registerService("org.bluez");
  }
  ~BluezStandIn() override {
    thread_.quit();
    thread_.wait();
    for (auto& [device, socket] : sockets_) ::close(socket);
    bus_.unregisterService("org.bluez");
    QDBusConnection::disconnectFromBus(bus_.name());
  }
  BluezStandIn(const BluezStandIn&) = delete;
  BluezStandIn& operator=(const BluezStandIn&) = delete;

  // What the program registered, as bluetoothd read it.
  [[nodiscard]] bool isRegistered() const {
    const auto lock = held();
    return !owner_.isEmpty();
  }
  [[nodiscard]] bool isAdvertising() const {
    const auto lock = held();
    return isAdvertising_;
  }
  [[nodiscard]] QVariantMap advertisement() const {
    const auto lock = held();
    return advertisement_;
  }
  [[nodiscard]] int registrations() const {
    const auto lock = held();
    return registrations_;
  }

  void setPowered(bool on) {
    const auto lock = held();
    powered_ = on;
    if (!on) {
      // Switching the radio off drops what the adapter held.
      owner_.clear();
      isAdvertising_ = false;
      application_.clear();
    }
    QDBusMessage changed =
        QDBusMessage::createSignal(adapterPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    changed << QString("org.bluez.Adapter1") << QVariantMap{{"Powered", on}} << QStringList();
    bus_.send(changed);
  }

  // ---- As the phones ---------------------------------------------------------------------------

  static QString device(int phone) {
    return QString("/org/bluez/hci0/dev_00_00_00_00_00_%1").arg(phone, 2, 10, QChar('0'));
  }

  // Subscribes `phone` to the characteristic at `path`. The error name, or empty.
  QString subscribe(int phone, const QString& path, int mtu) {
    QDBusMessage call = toProgram(path, "org.bluez.GattCharacteristic1", "AcquireNotify");
    call << options({{"device", QVariant::fromValue(QDBusObjectPath(device(phone)))},
                     {"mtu", QVariant::fromValue(ushort(mtu))},
                     {"link", QString("LE")}});
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage) return reply.errorName();
    const auto descriptor = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    if (auto old = sockets_.find(phone); old != sockets_.end()) ::close(old->second);
    sockets_[phone] = ::dup(descriptor.fileDescriptor());
    return {};
  }

  void hangUp(int phone) {
    if (auto found = sockets_.find(phone); found != sockets_.end()) {
      ::close(found->second);
      sockets_.erase(found);
    }
  }

  // Writes a value as `phone`. The error name, or empty.
  QString write(int phone, const QString& path, const QByteArray& value, int offset = 0) {
    QDBusMessage call = toProgram(path, "org.bluez.GattCharacteristic1", "WriteValue");
    call << value
         << options({{"device", QVariant::fromValue(QDBusObjectPath(device(phone)))},
                     {"offset", QVariant::fromValue(ushort(offset))},
                     {"type", QString("request")}});
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
  }

  // The value, or the error name.
  std::pair<QByteArray, QString> read(const QString& path, int offset = 0) {
    QDBusMessage call = toProgram(path, "org.bluez.GattCharacteristic1", "ReadValue");
    call << options({{"offset", QVariant::fromValue(ushort(offset))}});
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage) return {{}, reply.errorName()};
    return {reply.arguments().value(0).toByteArray(), {}};
  }

  // The next notification for `phone`, or nothing within the wait. An empty array: the program hung up.
  std::optional<QByteArray> notification(int phone,
                                         std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    const auto found = sockets_.find(phone);
    if (found == sockets_.end()) return std::nullopt;
    pollfd ready{.fd = found->second, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, int(wait.count())) <= 0) return std::nullopt;
    QByteArray bytes(1024, '\0');
    const ssize_t got = ::recv(found->second, bytes.data(), std::size_t(bytes.size()), MSG_DONTWAIT);
    if (got < 0) return std::nullopt;
    bytes.resize(got);
    return bytes;
  }

  // The paths of the program's characteristics by UUID.
  [[nodiscard]] QString characteristic(const QString& uuid) const {
    const auto lock = held();
    for (auto it = application_.begin(); it != application_.end(); ++it) {
      if (it->value("org.bluez.GattCharacteristic1").value("UUID").toString() == uuid) return it.key().path();
    }
    return {};
  }

 private:
  QString introspect(const QString&) const override { return {}; }

  [[nodiscard]] std::unique_lock<std::mutex> held() const { return std::unique_lock(mutex_); }

  bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override {
    serve(call);
    return true;
  }

  // The program's calls back come in on the door's own thread, so the lock may be held across them.
  void serve(const QDBusMessage& call) {
    const auto lock = held();
    const QString member = call.member();
    if (member == "GetManagedObjects" && call.path() == "/") {
      ManagedObjects objects;
      if (hasAdapter_) {
        objects.insert(
            QDBusObjectPath(adapterPath),
            {{"org.bluez.Adapter1", {{"Powered", powered_}, {"Address", QString("00:00:00:00:00:00")}}},
             {"org.bluez.GattManager1", {}},
             {"org.bluez.LEAdvertisingManager1", {}}});
      }
      bus_.send(call.createReply(QVariant::fromValue(objects)));
    } else if (member == "RegisterApplication") {
      ++registrations_;
      if (!registrationError_.isEmpty()) {
        bus_.send(call.createErrorReply(registrationError_, "refused"));
        return;
      }
      const QString root = call.arguments().value(0).value<QDBusObjectPath>().path();
      QDBusMessage ask = QDBusMessage::createMethodCall(
          call.service(), root, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
      const QDBusMessage objects = bus_.call(ask, QDBus::Block, 5000);
      if (objects.type() == QDBusMessage::ErrorMessage) {
        bus_.send(call.createErrorReply("org.bluez.Error.Failed", "could not read the application"));
        return;
      }
      application_ = qdbus_cast<ManagedObjects>(objects.arguments().value(0).value<QDBusArgument>());
      owner_ = call.service();
      bus_.send(call.createReply());
    } else if (member == "UnregisterApplication") {
      owner_.clear();
      application_.clear();
      bus_.send(call.createReply());
    } else if (member == "RegisterAdvertisement") {
      const QString path = call.arguments().value(0).value<QDBusObjectPath>().path();
      QDBusMessage ask =
          QDBusMessage::createMethodCall(call.service(), path, "org.freedesktop.DBus.Properties", "GetAll");
      ask << QString("org.bluez.LEAdvertisement1");
      const QDBusMessage props = bus_.call(ask, QDBus::Block, 5000);
      advertisement_ = qdbus_cast<QVariantMap>(props.arguments().value(0).value<QDBusArgument>());
      isAdvertising_ = true;
      bus_.send(call.createReply());
    } else if (member == "UnregisterAdvertisement") {
      isAdvertising_ = false;
      bus_.send(call.createReply());
    } else if (member == "GetAll" && call.path() == adapterPath) {
      bus_.send(call.createReply(QVariant::fromValue(QVariantMap{{"Powered", powered_}})));
    } else {
      bus_.send(call.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", member));
    }
  }

  [[nodiscard]] QDBusMessage toProgram(const QString& path, const QString& interface,
                                       const QString& member) const {
    return QDBusMessage::createMethodCall(owner_, path, interface, member);
  }

  static QVariant options(const QVariantMap& map) { return QVariant::fromValue(map); }

  mutable std::mutex mutex_;
  QThread thread_;
  QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SystemBus, "bluez-stand-in");
  const bool hasAdapter_;
  const QString registrationError_;
  // Under the lock.
  ManagedObjects application_;
  QVariantMap advertisement_;
  bool isAdvertising_ = false;
  int registrations_ = 0;
  bool powered_;
  QString owner_;
  std::map<int, int> sockets_;
};

}  // namespace qlm_test
