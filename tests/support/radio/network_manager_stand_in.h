// Stands in for NetworkManager on the test's system bus: one Wi-Fi device, the networks in range,
// the profiles it keeps, and the connections that joins bring up. It answers on the bus's own thread,
// so the program may ask it from any thread, the main one included; read its fields under `lock()`.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace qlm_test {

class NetworkManagerStandIn final : public QDBusVirtualObject {
 public:
  using Settings = QMap<QString, QVariantMap>;
  struct Profile {
    Settings settings;
    bool isVolatile = false;
  };
  struct Join {
    Settings settings;
    QVariantMap options;
  };

  // Guarded by the lock.
  bool hasWifi = true;
  std::vector<QString> inRange;          // the SSIDs of the networks around
  std::map<QString, QString> passwords;  // a network's password, when it has one
  std::optional<QString> current;        // the network the device is on
  std::vector<Profile> profiles;         // what NetworkManager keeps, volatile ones included
  std::vector<Join> joins;               // each AddAndActivateConnection2, as asked
  std::vector<QString> activations;      // the SSIDs of the saved profiles activated
  int disconnects = 0;
  bool holdsJoins = false;  // joins stay activating until released

  NetworkManagerStandIn() {
    qDBusRegisterMetaType<Settings>();
    bus_.registerVirtualObject("/org/freedesktop/NetworkManager", this, QDBusConnection::SubPath);
    // The bus hands calls to the thread the object lives on.
    thread_.start();
    moveToThread(&thread_);
    bus_.registerService("org.freedesktop.NetworkManager");
  }
  ~NetworkManagerStandIn() override {
    thread_.quit();
    thread_.wait();
    bus_.unregisterService("org.freedesktop.NetworkManager");
    QDBusConnection::disconnectFromBus(bus_.name());
  }
  NetworkManagerStandIn(const NetworkManagerStandIn&) = delete;
  NetworkManagerStandIn& operator=(const NetworkManagerStandIn&) = delete;

  [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
  // Reads or changes the fields under the lock.
  template <class Work>
  auto with(Work work) {
    const auto held = lock();
    return work();
  }

  void keepProfile(const QString& ssid) {
    const auto held = lock();
    profiles.push_back(
        {{{"connection", {{"id", ssid}}}, {"802-11-wireless", {{"ssid", ssid.toUtf8()}}}}, false});
  }

  // Lets held joins come up.
  void release() {
    const auto held = lock();
    holdsJoins = false;
  }

 private:
  static constexpr auto root = "/org/freedesktop/NetworkManager";
  static constexpr auto device = "/org/freedesktop/NetworkManager/Devices/1";

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
    const auto held = lock();
    bus.send(answer(call));
    return true;
  }

  static QString accessPoint(std::size_t index) {
    return QString("%1/AccessPoint/%2").arg(root).arg(index + 1);
  }
  static QString profilePath(std::size_t index) { return QString("%1/Settings/%2").arg(root).arg(index + 1); }
  static QString activePath(std::size_t index) {
    return QString("%1/ActiveConnection/%2").arg(root).arg(index + 1);
  }
  static QVariant path(const QString& text) { return QVariant::fromValue(QDBusObjectPath(text)); }
  static QVariant paths(const QStringList& texts) {
    QList<QDBusObjectPath> list;
    for (const QString& text : texts) list << QDBusObjectPath(text);
    return QVariant::fromValue(list);
  }

  std::optional<QString> ssidAt(const QString& where) const {
    for (std::size_t i = 0; i < inRange.size(); ++i) {
      if (accessPoint(i) == where) return inRange[i];
    }
    return std::nullopt;
  }

  // A join: up at once with the right password, unless joins are held; gone at once with a wrong one.
  [[nodiscard]] std::uint32_t activeState(std::size_t join) const {
    const Join& asked = joins.at(join);
    const QString ssid =
        QString::fromUtf8(asked.settings.value("802-11-wireless").value("ssid").toByteArray());
    const QString given = asked.settings.value("802-11-wireless-security").value("psk").toString();
    if (passwords.contains(ssid) && passwords.at(ssid) != given) return 4;
    return holdsJoins ? 1 : 2;
  }

  QVariant property(const QString& where, const QString& name) {
    if (where == device && name == "DeviceType") return 2U;
    if (where == device && name == "ActiveAccessPoint") {
      for (std::size_t i = 0; i < inRange.size(); ++i) {
        if (current == inRange[i]) return path(accessPoint(i));
      }
      return path("/");
    }
    if (name == "Ssid") return ssidAt(where).value_or(QString()).toUtf8();
    for (std::size_t i = 0; i < joins.size(); ++i) {
      if (where == activePath(i) && name == "State") {
        const std::uint32_t state = activeState(i);
        if (state == 2)
          current = QString::fromUtf8(joins[i].settings.value("802-11-wireless").value("ssid").toByteArray());
        return state == 4 ? QVariant() : QVariant(state);
      }
    }
    for (std::size_t i = 0; i < profiles.size(); ++i) {
      if (where == profilePath(i) && name == "Flags") return profiles[i].isVolatile ? 2U : 0U;
    }
    return {};
  }

  QDBusMessage answer(const QDBusMessage& call) {
    const QString member = call.member();
    const QString where = call.path();
    const QVariantList arguments = call.arguments();
    if (member == "Get") {
      const QVariant value = property(where, arguments.value(1).toString());
      if (!value.isValid()) return call.createErrorReply("org.freedesktop.DBus.Error.UnknownObject", where);
      return call.createReply(QVariant::fromValue(QDBusVariant(value)));
    }
    if (member == "GetDevices") return call.createReply(paths(hasWifi ? QStringList{device} : QStringList{}));
    if (member == "GetAllAccessPoints") {
      QStringList all;
      for (std::size_t i = 0; i < inRange.size(); ++i) all << accessPoint(i);
      return call.createReply(paths(all));
    }
    if (member == "AddAndActivateConnection2") {
      Join join{qdbus_cast<Settings>(arguments.value(0).value<QDBusArgument>()),
                qdbus_cast<QVariantMap>(arguments.value(3).value<QDBusArgument>())};
      joins.push_back(join);
      profiles.push_back({join.settings, join.options.value("persist").toString() == "volatile"});
      return call.createReply({path(profilePath(profiles.size() - 1)), path(activePath(joins.size() - 1)),
                               QVariant::fromValue(QVariantMap())});
    }
    if (member == "ListConnections") {
      QStringList all;
      for (std::size_t i = 0; i < profiles.size(); ++i) all << profilePath(i);
      return call.createReply(paths(all));
    }
    if (member == "GetSettings") {
      for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (where != profilePath(i)) continue;
        Settings settings = profiles[i].settings;
        // NetworkManager never hands out secrets here.
        settings.remove("802-11-wireless-security");
        return call.createReply(QVariant::fromValue(settings));
      }
    }
    if (member == "ActivateConnection") {
      const QString profile = arguments.value(0).value<QDBusObjectPath>().path();
      for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (profile != profilePath(i)) continue;
        current =
            QString::fromUtf8(profiles[i].settings.value("802-11-wireless").value("ssid").toByteArray());
        activations.push_back(*current);
        // Stands for the connection it brings up, which is active at once.
        joins.push_back({profiles[i].settings, {}});
        return call.createReply(path(activePath(joins.size() - 1)));
      }
    }
    if (member == "Disconnect" && where == device) {
      ++disconnects;
      current.reset();
      return call.createReply();
    }
    return call.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", member);
  }

  std::mutex mutex_;
  QThread thread_;
  QDBusConnection bus_ =
      QDBusConnection::connectToBus(QDBusConnection::SystemBus, "network-manager-stand-in");
};

}  // namespace qlm_test
