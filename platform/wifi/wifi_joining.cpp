/*
 * Asks NetworkManager to join, leave and report networks through D-Bus calls that block until
 * answered. Joins, returns and repeated device checks run one after another on the queue, while
 * the constructor's check and `currentNetwork` block their caller. Both sides share a State, whose
 * atomic flags carry the last device check and the wish to quit across threads. NetworkManager
 * accepts an activation before it is up, so a join polls it until it succeeds, ends, runs out of
 * time or the program quits.
 */
#include "platform/wifi/wifi_joining.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <future>
#include <thread>

#include "platform/log.h"
#include "platform/main_queue.h"

namespace qlm {

namespace {

using Settings = QMap<QString, QVariantMap>;

constexpr auto service = "org.freedesktop.NetworkManager";
constexpr auto managerPath = "/org/freedesktop/NetworkManager";
constexpr auto settingsPath = "/org/freedesktop/NetworkManager/Settings";
constexpr auto deviceInterface = "org.freedesktop.NetworkManager.Device";
constexpr auto wirelessInterface = "org.freedesktop.NetworkManager.Device.Wireless";
constexpr auto accessPointInterface = "org.freedesktop.NetworkManager.AccessPoint";
constexpr auto activeInterface = "org.freedesktop.NetworkManager.Connection.Active";
constexpr auto connectionInterface = "org.freedesktop.NetworkManager.Settings.Connection";
constexpr std::uint32_t wifiDeviceType = 2;
constexpr std::uint32_t volatileFlag = 0x2;
// `awaitActive` relies on this order: whatever is at or above `deactivating` counts as ended.
enum ActiveState : std::uint32_t { activating = 1, activated = 2, deactivating = 3, deactivated = 4 };

// One call's wait; short while the program is quitting.
int callWait(bool quitting) { return quitting ? 500 : 5000; }

// A refusal or a timeout comes back as an error message rather than an exception, so a reply needs
// `failed` before its arguments are read.
QDBusMessage call(const QDBusConnection& bus, const QString& path, const char* interface, const char* member,
                  const QVariantList& arguments = {}, bool quitting = false) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
  message.setArguments(arguments);
  return bus.call(message, QDBus::Block, callWait(quitting));
}

bool failed(const QDBusMessage& reply) { return reply.type() != QDBusMessage::ReplyMessage; }

std::optional<QVariant> property(const QDBusConnection& bus, const QString& path, const char* interface,
                                 const char* name, bool quitting = false) {
  const QDBusMessage reply = call(bus, path, "org.freedesktop.DBus.Properties", "Get",
                                  {QString(interface), QString(name)}, quitting);
  if (failed(reply) || reply.arguments().isEmpty()) return std::nullopt;
  return reply.arguments().front().value<QDBusVariant>().variant();
}

QList<QDBusObjectPath> paths(const QDBusMessage& reply) {
  if (failed(reply) || reply.arguments().isEmpty()) return {};
  return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().front().value<QDBusArgument>());
}

QString pathOf(const std::optional<QVariant>& value) {
  return value ? value->value<QDBusObjectPath>().path() : QString();
}

std::optional<QString> wifiDevice(const QDBusConnection& bus, bool quitting = false) {
  for (const QDBusObjectPath& device : paths(call(bus, managerPath, service, "GetDevices", {}, quitting))) {
    const auto type = property(bus, device.path(), deviceInterface, "DeviceType", quitting);
    if (type && type->toUInt() == wifiDeviceType) return device.path();
  }
  return std::nullopt;
}

std::optional<QString> ssidOf(const QDBusConnection& bus, const QString& accessPoint) {
  // NetworkManager gives "/" as the path when there is no access point; `pathOf` gives an empty
  // one when the property could not be read.
  if (accessPoint.isEmpty() || accessPoint == "/") return std::nullopt;
  const auto ssid = property(bus, accessPoint, accessPointInterface, "Ssid");
  if (!ssid || ssid->toByteArray().isEmpty()) return std::nullopt;
  return QString::fromUtf8(ssid->toByteArray());
}

}  // namespace

struct NetworkManagerJoiner::State {
  QDBusConnection bus{QString()};
  std::atomic<bool> canJoin = false;
  std::atomic<bool> quitting = false;
  std::atomic<std::int64_t> checkedAt = 0;  // steady clock, in milliseconds

  State() {
    // Must come before settings are sent, since Qt can put only registered types on the bus.
    qDBusRegisterMetaType<Settings>();
    bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, "quillmere-wifi");
  }
  ~State() { QDBusConnection::disconnectFromBus(bus.name()); }

  static std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void check() {
    canJoin = bus.isConnected() && wifiDevice(bus).has_value();
    checkedAt = now();
  }

  // On the work queue. Whether this computer is on the network named, with the password given.
  bool associate(const QString& name, const std::optional<QString>& password) {
    const auto device = wifiDevice(bus);
    if (!device) return false;
    QString accessPoint;
    for (const QDBusObjectPath& each : paths(call(bus, *device, wirelessInterface, "GetAllAccessPoints"))) {
      if (ssidOf(bus, each.path()) == name) {
        accessPoint = each.path();
        break;
      }
    }
    if (accessPoint.isEmpty()) return false;
    // No password means a saved profile, while an empty one goes on to join an open network.
    if (!password) return activateSaved(name, *device, accessPoint);

    Settings settings{
        {"connection", {{"type", QString("802-11-wireless")}, {"id", name}, {"autoconnect", false}}},
        {"802-11-wireless", {{"ssid", name.toUtf8()}, {"mode", QString("infrastructure")}}}};
    if (!password->isEmpty()) {
      settings.insert("802-11-wireless-security", {{"key-mgmt", QString("wpa-psk")}, {"psk", *password}});
    }
    const QDBusMessage reply =
        call(bus, managerPath, service, "AddAndActivateConnection2",
             {QVariant::fromValue(settings), QVariant::fromValue(QDBusObjectPath(*device)),
              QVariant::fromValue(QDBusObjectPath(accessPoint)),
              QVariant::fromValue(QVariantMap{{"persist", QString("volatile")}})});
    if (failed(reply) || reply.arguments().size() < 2) {
      logWarning("Wi-Fi did not join a network: {}", reply.errorMessage().toStdString());
      return false;
    }
    // The reply holds the new profile's path first and the active connection's second; only the
    // latter has a state to follow.
    return awaitActive(reply.arguments().at(1).value<QDBusObjectPath>().path());
  }

  // A profile that NetworkManager keeps for that network, which holds its own password if it needs one.
  bool activateSaved(const QString& name, const QString& device, const QString& accessPoint) {
    for (const QDBusObjectPath& connection :
         paths(call(bus, settingsPath, "org.freedesktop.NetworkManager.Settings", "ListConnections", {},
                    quitting))) {
      const auto flags = property(bus, connection.path(), connectionInterface, "Flags", quitting);
      if (flags && (flags->toUInt() & volatileFlag) != 0) continue;
      const QDBusMessage reply =
          call(bus, connection.path(), connectionInterface, "GetSettings", {}, quitting);
      if (failed(reply) || reply.arguments().isEmpty()) continue;
      const auto settings = qdbus_cast<Settings>(reply.arguments().front().value<QDBusArgument>());
      // Profiles are matched by the network's bytes, not by their label. One without a wireless
      // section yields empty bytes and is passed over, because `name` has already matched an
      // access point's non-empty name.
      if (settings.value("802-11-wireless").value("ssid").toByteArray() != name.toUtf8()) continue;
      const QDBusMessage active =
          call(bus, managerPath, service, "ActivateConnection",
               {QVariant::fromValue(connection), QVariant::fromValue(QDBusObjectPath(device)),
                QVariant::fromValue(QDBusObjectPath(accessPoint))},
               quitting);
      // A refused activation moves on to the next profile, but one that was accepted settles the
      // search, even if it fails later.
      if (failed(active) || active.arguments().isEmpty()) continue;
      // While quitting, NetworkManager carries on with it without us.
      if (quitting) return true;
      return awaitActive(active.arguments().front().value<QDBusObjectPath>().path());
    }
    return false;
  }

  // Looks every 100 ms until `joinLimit`. State 1 keeps it waiting, 2 succeeds, 3 and 4 fail, and
  // so does a state that cannot be read. Quitting ends the loop with false at the next look. The
  // limit is tested only between looks, so a slow call may run past it.
  bool awaitActive(const QString& active) {
    const auto until = std::chrono::steady_clock::now() + NetworkManagerJoiner::joinLimit;
    while (!quitting && std::chrono::steady_clock::now() < until) {
      const auto state = property(bus, active, activeInterface, "State");
      // A connection that failed is gone at once.
      if (!state || state->toUInt() >= deactivating) {
        logWarning("Wi-Fi did not join a network: {}", "the connection did not come up");
        return false;
      }
      if (state->toUInt() == activated) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Disconnects when the named network cannot be reached. While quitting, `activateSaved` reports
  // success as soon as the activation is accepted; if it went on to `awaitActive`, that would
  // return false at once and the disconnect here would undo the return just asked for.
  void goBack(const std::optional<QString>& name) {
    const auto device = wifiDevice(bus, quitting);
    if (!device) return;
    if (name && associate(*name, std::nullopt)) return;
    call(bus, *device, deviceInterface, "Disconnect", {}, quitting);
  }
};

NetworkManagerJoiner::NetworkManagerJoiner() : state_(std::make_shared<State>()) { state_->check(); }

// Members go after this body, the queue before the state, and the queue joins its running task.
// Raising the flag first lets a join that is polling give up instead of holding that up for as
// long as `joinLimit`.
NetworkManagerJoiner::~NetworkManagerJoiner() { state_->quitting = true; }

bool NetworkManagerJoiner::canJoin() const {
  // A device may come or go; ask again in the background now and then.
  if (State::now() - state_->checkedAt > 5000) {
    // Stamped before posting, so that further calls do not queue a check each while this one
    // waits. Until the check is done, callers get the former answer.
    state_->checkedAt = State::now();
    const_cast<WorkQueue&>(queue_).post([state = state_] { state->check(); });
  }
  return state_->canJoin;
}

std::optional<QString> NetworkManagerJoiner::currentNetwork() const {
  const auto device = wifiDevice(state_->bus);
  if (!device) return std::nullopt;
  return ssidOf(state_->bus, pathOf(property(state_->bus, *device, wirelessInterface, "ActiveAccessPoint")));
}

void NetworkManagerJoiner::join(const QString& name, const QString& password,
                                std::function<void(bool)> done) {
  // Holding the state weakly keeps a waiting join from prolonging its life; a state that is gone
  // or quitting answers false.
  queue_.post([weak = std::weak_ptr(state_), name, password, done = std::move(done)]() mutable {
    const auto state = weak.lock();
    const bool joined = state && !state->quitting && state->associate(name, password);
    postToMain([done = std::move(done), joined] { done(joined); });
  });
}

// Blocking is for quitting only: nothing lowers the flag again, so later joins report false.
void NetworkManagerJoiner::rejoin(const std::optional<QString>& name, bool blocking) {
  if (!blocking) {
    queue_.post([weak = std::weak_ptr(state_), name] {
      if (const auto state = weak.lock()) state->goBack(name);
    });
    return;
  }
  // Quitting: a join under way gives up, and the way back is asked for with short waits.
  state_->quitting = true;
  // Shared with the task, because the wait below may run out while `goBack` is still working, and
  // the promise must then outlive this call.
  auto finished = std::make_shared<std::promise<void>>();
  auto waited = finished->get_future();
  queue_.post([state = state_, name, finished] {
    state->goBack(name);
    finished->set_value();
  });
  waited.wait_for(rejoinWait);
}

}  // namespace qlm
