#include "platform/bluetooth/bluetooth_door.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/log.h"
#include "platform/main_queue.h"

namespace qlm {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

namespace {

constexpr auto bluez = "org.bluez";
constexpr auto gattManager = "org.bluez.GattManager1";
constexpr auto advertisingManager = "org.bluez.LEAdvertisingManager1";
constexpr auto adapterInterface = "org.bluez.Adapter1";
constexpr auto characteristicInterface = "org.bluez.GattCharacteristic1";
constexpr auto propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr auto objectManagerInterface = "org.freedesktop.DBus.ObjectManager";
// Calls made while stopping wait no longer than this for bluetoothd.
constexpr int stopWaitMs = 500;

// The answers a request may get, as bluetoothd turns them into ATT errors.
namespace att {
constexpr auto notPermitted = "org.bluez.Error.NotPermitted";
constexpr auto notSupported = "org.bluez.Error.NotSupported";
constexpr auto invalidOffset = "org.bluez.Error.InvalidOffset";
constexpr auto notAuthorized = "org.bluez.Error.NotAuthorized";
constexpr auto failed = "org.bluez.Error.Failed";
}  // namespace att

QString path(const char* leaf) { return QString(BluetoothDoor::objectRoot) + leaf; }
const QString servicePath = path("/service0");
const QString rxPath = path("/service0/rx");
const QString txPath = path("/service0/tx");
const QString infoPath = path("/service0/info");
const QString advertPath = path("/advertisement");

bool isDenied(const QString& error) {
  return error == "org.freedesktop.DBus.Error.AccessDenied" || error == "org.bluez.Error.NotAuthorized";
}

// The options dictionary of a GATT call, which arrives still marshalled.
QVariantMap options(const QDBusMessage& call, int index) {
  if (call.arguments().size() <= index) return {};
  const QVariant raw = call.arguments().at(index);
  if (raw.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(raw.value<QDBusArgument>());
  return raw.toMap();
}

QString deviceOf(const QVariantMap& options) {
  const QVariant device = options.value("device");
  if (device.canConvert<QDBusObjectPath>()) return device.value<QDBusObjectPath>().path();
  return device.toString();
}

}  // namespace

// Holds the door for the engine's callback, which may run on any engine thread after the door is gone.
struct BluetoothDoor::Box {
  std::mutex mutex;
  BluetoothDoorWorker* worker = nullptr;
};

class BluetoothDoorWorker : public QObject {
  enum class Manager : std::uint8_t { unknown, unsupported, unauthorized, poweredOff, poweredOn };

 public:
  BluetoothDoorWorker(BluetoothDoor& door, BleEngine& engine) : door_(door), engine_(engine) {}
  ~BluetoothDoorWorker() override {
    for (auto& [device, subscription] : subscriptions_) hangUp(subscription);
    if (objects_) bus_.unregisterObject(BluetoothDoor::objectRoot, QDBusConnection::UnregisterTree);
    if (hasManager_) QDBusConnection::disconnectFromBus(bus_.name());
  }

  // Hands the engine's signal to the door's thread. Any thread.
  void signal(std::uint64_t link, std::optional<QByteArray> bytes) {
    QMetaObject::invokeMethod(
        this, [this, link, bytes = std::move(bytes)] { onEngine(link, bytes); }, Qt::QueuedConnection);
  }

  // Stops on the door's thread, waiting no longer than a short while for bluetoothd.
  void halt() {
    doorOn_ = false;
    closeEveryLink();
    withdraw(true);
    setState(BluetoothDoorState::doorOff);
    for (auto& [device, subscription] : subscriptions_) hangUp(subscription);
    subscriptions_.clear();
  }

  // A call of bluetoothd's to one of the door's objects, moved onto the door's thread.
  void handle(const QDBusMessage& call) {
    const QString member = call.member();
    const QString where = call.path();
    if (call.interface() == objectManagerInterface && member == "GetManagedObjects") {
      answer(call, call.createReply(QVariant::fromValue(managedObjects())));
    } else if (call.interface() == propertiesInterface && member == "GetAll") {
      const QString interface = call.arguments().value(0).toString();
      answer(call,
             call.createReply(QVariant::fromValue(objects().value(QDBusObjectPath(where)).value(interface))));
    } else if (call.interface() == propertiesInterface && member == "Get") {
      const QVariantMap props =
          objects().value(QDBusObjectPath(where)).value(call.arguments().value(0).toString());
      const QString name = call.arguments().value(1).toString();
      if (!props.contains(name)) {
        answer(call, call.createErrorReply("org.freedesktop.DBus.Error.InvalidArgs", "no such property"));
      } else {
        answer(call, call.createReply(QVariant::fromValue(QDBusVariant(props.value(name)))));
      }
    } else if (member == "ReadValue") {
      read(call);
    } else if (member == "WriteValue") {
      write(call);
    } else if (member == "AcquireNotify") {
      acquireNotify(call);
    } else if (member == "Release" && where == advertPath) {
      // bluetoothd dropped the advertisement itself.
      isAdvertising_ = false;
      answer(call, call.createReply());
    } else if (member == "Introspect") {
      answer(call, call.createReply(QString()));
    } else {
      answer(call, call.createErrorReply(att::notSupported, "not supported"));
    }
  }

 private:
  struct Subscription {
    QString device;
    int socket = -1;
    std::uint32_t largest = 20;
    std::uint64_t link = 0;  // 0: subscribed without a link.
    std::deque<QByteArray> pending;
    QSocketNotifier* hangUps = nullptr;
    QSocketNotifier* room = nullptr;
    std::uint64_t order = 0;
  };

  class Objects final : public QDBusVirtualObject {
   public:
    explicit Objects(BluetoothDoorWorker& worker) : worker_(worker) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override {
      QMetaObject::invokeMethod(
          &worker_, [worker = &worker_, call] { worker->handle(call); }, Qt::QueuedConnection);
      return true;
    }

   private:
    BluetoothDoorWorker& worker_;
  };

  void answer(const QDBusMessage&, const QDBusMessage& reply) { bus_.send(reply); }

  // ---- The engine's side ---------------------------------------------------------------------

  void onEngine(std::uint64_t link, const std::optional<QByteArray>& bytes) {
    if (bytes && link != 0) {
      enqueue(link, *bytes);
    } else if (bytes) {
      doorCameOn(*bytes);
    } else if (link != 0) {
      QString ended;
      for (auto& [device, subscription] : subscriptions_) {
        if (subscription.link == link) {
          subscription.link = 0;
          subscription.pending.clear();
          ended = device;
        }
      }
      // That phone stays without a link until it subscribes again; another may have it.
      if (!ended.isEmpty()) promote(ended);
    } else {
      doorOn_ = false;
      for (auto& [device, subscription] : subscriptions_) {
        subscription.link = 0;
        subscription.pending.clear();
      }
      withdraw(false);
      setState(BluetoothDoorState::doorOff);
    }
  }

  void doorCameOn(const QByteArray& bytes) {
    info_ = bytes;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue name = document.isObject() ? document.object().value("name") : QJsonValue();
    machineName_ = name.isString() ? name.toString() : QString();
    doorOn_ = true;
    if (hasManager_) {
      // Serving again restarts advertising, under the new name if there is one.
      serve();
      return;
    }
    setState(BluetoothDoorState::checking);
    createManager();
  }

  // ---- bluetoothd ----------------------------------------------------------------------------

  void createManager() {
    hasManager_ = true;
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
    bus_ = QDBusConnection::connectToBus(QDBusConnection::SystemBus, "quillmere-bluetooth");
    if (!bus_.isConnected()) {
      updateManager(Manager::unsupported);
      return;
    }
    objects_ = std::make_unique<Objects>(*this);
    bus_.registerVirtualObject(BluetoothDoor::objectRoot, objects_.get(), QDBusConnection::SubPath);
    auto* watcher = new QDBusServiceWatcher(bluez, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { probe(); });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { updateManager(Manager::unsupported); });
    // Any change to bluetoothd's objects or the adapter's properties reads them again.
    again_ = new QTimer(this);
    again_->setSingleShot(true);
    again_->setInterval(0);
    connect(again_, &QTimer::timeout, this, [this] { probe(); });
    bus_.connect(bluez, "/", objectManagerInterface, "InterfacesAdded", again_, SLOT(start()));
    bus_.connect(bluez, "/", objectManagerInterface, "InterfacesRemoved", again_, SLOT(start()));
    probe();
  }

  // Finds the adapter and whether it is powered.
  void probe() {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(bluez, "/", objectManagerInterface, "GetManagedObjects");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
      done->deleteLater();
      const QDBusPendingReply<ManagedObjects> reply = *done;
      if (reply.isError()) {
        updateManager(isDenied(reply.error().name()) ? Manager::unauthorized : Manager::unsupported);
        return;
      }
      Manager found = Manager::unsupported;
      const ManagedObjects all = reply.value();
      for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it->contains(gattManager) || !it->contains(advertisingManager)) continue;
        watchAdapter(it.key().path());
        found =
            it->value(adapterInterface).value("Powered").toBool() ? Manager::poweredOn : Manager::poweredOff;
        break;
      }
      updateManager(found);
    });
  }

  void watchAdapter(const QString& adapter) {
    if (adapter == adapter_) return;
    const char* slot = SLOT(start());
    if (!adapter_.isEmpty())
      bus_.disconnect(bluez, adapter_, propertiesInterface, "PropertiesChanged", again_, slot);
    adapter_ = adapter;
    bus_.connect(bluez, adapter_, propertiesInterface, "PropertiesChanged", again_, slot);
  }

  void updateManager(Manager now) {
    if (now == manager_) return;
    if (now != Manager::poweredOn) {
      if (manager_ == Manager::poweredOn || now == Manager::unsupported) {
        // What bluetoothd held went with its power or with bluetoothd itself.
        serviceAdded_ = false;
        isAdvertising_ = false;
        ++epoch_;
      }
      closeEveryLink();
    }
    manager_ = now;
    serve();
  }

  void serve() {
    if (!hasManager_) return;
    switch (manager_) {
      case Manager::unknown:
        setState(doorOn_ ? BluetoothDoorState::checking : BluetoothDoorState::doorOff);
        return;
      case Manager::unsupported:
        withdraw(false);
        setState(doorOn_ ? BluetoothDoorState::unsupported : BluetoothDoorState::doorOff);
        return;
      case Manager::unauthorized:
        withdraw(false);
        setState(doorOn_ ? BluetoothDoorState::notAllowed : BluetoothDoorState::doorOff);
        return;
      case Manager::poweredOff:
        closeEveryLink();
        withdraw(false);
        setState(doorOn_ ? BluetoothDoorState::poweredOff : BluetoothDoorState::doorOff);
        return;
      case Manager::poweredOn:
        if (!doorOn_) {
          withdraw(false);
          setState(BluetoothDoorState::doorOff);
        } else if (serviceAdded_) {
          advertise();
        } else {
          addService();
        }
        return;
    }
  }

  void addService() {
    serviceAdded_ = true;
    registerWith(gattManager, "RegisterApplication", "UnregisterApplication", BluetoothDoor::objectRoot,
                 "the Bluetooth service would not start", [this](bool registered) {
                   if (!registered) {
                     serviceAdded_ = false;
                     return;
                   }
                   advertise();
                 });
  }

  void advertise() {
    if (!hasManager_ || !doorOn_ || !serviceAdded_) return;
    if (isAdvertising_)
      unregister(adapter_, advertisingManager, "UnregisterAdvertisement", advertPath, false);
    isAdvertising_ = false;
    registerWith(advertisingManager, "RegisterAdvertisement", "UnregisterAdvertisement", advertPath,
                 "Bluetooth would not advertise", [this](bool registered) {
                   if (!registered) return;
                   isAdvertising_ = true;
                   setState(BluetoothDoorState::advertising);
                 });
  }

  // Registers `object` with one of bluetoothd's managers on the adapter. What bluetoothd registers
  // after the door was withdrawn is taken back at once and reported to nobody; a refusal is logged
  // and then sets the state; `done` hears first whether the object is registered.
  void registerWith(const char* manager, const char* member, const char* undo, const QString& object,
                    const char* refusal, std::function<void(bool)> done) {
    QDBusMessage call = QDBusMessage::createMethodCall(bluez, adapter_, manager, member);
    call << QVariant::fromValue(QDBusObjectPath(object)) << QVariantMap();
    const std::uint64_t epoch = epoch_;
    const QString adapter = adapter_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, epoch, adapter, manager, undo, object, refusal,
             done = std::move(done)](QDBusPendingCallWatcher* finished) {
              finished->deleteLater();
              const QDBusPendingReply<> reply = *finished;
              if (epoch != epoch_) {
                if (!reply.isError()) unregister(adapter, manager, undo, object, false);
                return;
              }
              if (reply.isError()) {
                logWarning("{}: {}", refusal, reply.error().message().toStdString());
                done(false);
                setState(isDenied(reply.error().name()) ? BluetoothDoorState::notAllowed
                                                        : BluetoothDoorState::failed);
                return;
              }
              done(true);
            });
  }

  void withdraw(bool waits) {
    ++epoch_;
    if (!hasManager_ || adapter_.isEmpty()) return;
    if (isAdvertising_)
      unregister(adapter_, advertisingManager, "UnregisterAdvertisement", advertPath, waits);
    isAdvertising_ = false;
    if (serviceAdded_)
      unregister(adapter_, gattManager, "UnregisterApplication", BluetoothDoor::objectRoot, waits);
    serviceAdded_ = false;
  }

  void unregister(const QString& adapter, const char* interface, const char* member, const QString& object,
                  bool waits) {
    QDBusMessage call = QDBusMessage::createMethodCall(bluez, adapter, interface, member);
    call << QVariant::fromValue(QDBusObjectPath(object));
    if (waits) {
      bus_.call(call, QDBus::Block, stopWaitMs);
    } else {
      bus_.asyncCall(call, 5000);
    }
  }

  // ---- The exported objects ------------------------------------------------------------------

  [[nodiscard]] ManagedObjects objects() const {
    const auto characteristic = [](const char* uuid, QStringList flags) {
      return InterfaceMap{{characteristicInterface,
                           {{"UUID", QString(uuid)},
                            {"Service", QVariant::fromValue(QDBusObjectPath(servicePath))},
                            {"Flags", flags}}}};
    };
    QVariantMap advert{{"Type", QString("peripheral")},
                       {"ServiceUUIDs", QStringList{BluetoothDoor::serviceUUID}}};
    if (!machineName_.isEmpty()) advert.insert("LocalName", machineName_);
    return {
        {QDBusObjectPath(servicePath),
         {{"org.bluez.GattService1", {{"UUID", QString(BluetoothDoor::serviceUUID)}, {"Primary", true}}}}},
        {QDBusObjectPath(rxPath), characteristic(BluetoothDoor::rxUUID, {"write"})},
        {QDBusObjectPath(txPath), characteristic(BluetoothDoor::txUUID, {"notify"})},
        {QDBusObjectPath(infoPath), characteristic(BluetoothDoor::infoUUID, {"read"})},
        {QDBusObjectPath(advertPath), {{"org.bluez.LEAdvertisement1", advert}}},
    };
  }

  // What the application registers: the service and its characteristics, not the advertisement.
  [[nodiscard]] ManagedObjects managedObjects() const {
    ManagedObjects all = objects();
    all.remove(QDBusObjectPath(advertPath));
    return all;
  }

  void read(const QDBusMessage& call) {
    if (call.path() != infoPath) {
      answer(call, call.createErrorReply(att::notSupported, "only the info value can be read"));
      return;
    }
    const qsizetype offset = options(call, 0).value("offset").toUInt();
    if (offset > info_.size()) {
      answer(call, call.createErrorReply(att::invalidOffset, "offset beyond the value"));
      return;
    }
    answer(call, call.createReply(QVariant::fromValue(info_.mid(offset))));
  }

  // bluetoothd hands over one write at a time, which is the whole of a batch here.
  void write(const QDBusMessage& call) {
    if (!engine_.isAvailable()) {
      answer(call, call.createErrorReply(att::failed, "the engine is not running"));
      return;
    }
    if (call.path() != rxPath) {
      answer(call, call.createErrorReply(att::notPermitted, "only rx can be written"));
      return;
    }
    const QVariantMap given = options(call, 1);
    if (given.value("offset").toUInt() != 0) {
      answer(call, call.createErrorReply(att::invalidOffset, "writes start at offset 0"));
      return;
    }
    const auto found = subscriptions_.find(deviceOf(given));
    if (found == subscriptions_.end() || found->second.link == 0) {
      answer(call, call.createErrorReply(att::notAuthorized, "this phone has no link"));
      return;
    }
    const QByteArray value = call.arguments().value(0).toByteArray();
    const QlmStatus status =
        engine_.receive(found->second.link, reinterpret_cast<const std::uint8_t*>(value.constData()),
                        std::uint64_t(value.size()));
    if (status != QLM_OK) {
      found->second.link = 0;
      found->second.pending.clear();
      answer(call, call.createErrorReply(att::failed, "the engine refused the chunk"));
      return;
    }
    answer(call, call.createReply());
  }

  void acquireNotify(const QDBusMessage& call) {
    if (call.path() != txPath) {
      answer(call, call.createErrorReply(att::notSupported, "only tx notifies"));
      return;
    }
    const QVariantMap given = options(call, 0);
    const QString device = deviceOf(given);
    const std::uint32_t mtu = std::max(23U, given.value("mtu").toUInt());
    if (const auto again = subscriptions_.find(device); again != subscriptions_.end()) {
      if (again->second.link != 0 && engine_.isAvailable()) engine_.close(again->second.link);
      hangUp(again->second);
      subscriptions_.erase(again);
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
      answer(call, call.createErrorReply(att::failed, "no socket for notifications"));
      return;
    }
    answer(call, call.createReply({QVariant::fromValue(QDBusUnixFileDescriptor(pair[1])),
                                   QVariant::fromValue(ushort(mtu))}));
    ::close(pair[1]);

    Subscription& subscription = subscriptions_[device];
    subscription.device = device;
    subscription.socket = pair[0];
    subscription.largest = mtu - 3;
    subscription.order = ++order_;
    subscription.hangUps = new QSocketNotifier(pair[0], QSocketNotifier::Read, this);
    connect(subscription.hangUps, &QSocketNotifier::activated, this, [this, device] { drain(device); });
    subscription.room = new QSocketNotifier(pair[0], QSocketNotifier::Write, this);
    subscription.room->setEnabled(false);
    connect(subscription.room, &QSocketNotifier::activated, this, [this, device] {
      if (const auto found = subscriptions_.find(device); found != subscriptions_.end())
        found->second.room->setEnabled(false);
      pump();
    });
    if (!hasLink()) openLink(subscription);
  }

  // The other end says nothing; a readable socket that gives no bytes has hung up.
  void drain(const QString& device) {
    const auto found = subscriptions_.find(device);
    if (found == subscriptions_.end()) return;
    char scratch[512];
    for (;;) {
      const ssize_t got = ::recv(found->second.socket, scratch, sizeof scratch, MSG_DONTWAIT);
      if (got > 0) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (got < 0 && errno == EINTR) continue;
      break;
    }
    const bool hadLink = found->second.link != 0;
    if (hadLink && engine_.isAvailable()) engine_.close(found->second.link);
    hangUp(found->second);
    subscriptions_.erase(found);
    if (hadLink) promote();
  }

  [[nodiscard]] bool hasLink() const {
    return std::ranges::any_of(subscriptions_, [](const auto& entry) { return entry.second.link != 0; });
  }

  void openLink(Subscription& subscription) {
    if (!engine_.isAvailable() || !doorOn_) return;
    std::uint64_t link = 0;
    const QlmStatus status = engine_.open(subscription.largest, &link);
    if (status != QLM_OK || link == 0) {
      logWarning("core did not open a Bluetooth link ({})", int(status));
      return;
    }
    subscription.link = link;
  }

  // The link is free: the phone that subscribed first among those waiting gets it.
  void promote(const QString& passedOver = {}) {
    if (hasLink()) return;
    Subscription* first = nullptr;
    for (auto& [device, subscription] : subscriptions_) {
      if (device == passedOver) continue;
      if (!first || subscription.order < first->order) first = &subscription;
    }
    if (first) openLink(*first);
  }

  // May run inside a notifier's own signal, so the notifiers go later.
  void hangUp(Subscription& subscription) {
    for (QSocketNotifier* notifier : {subscription.hangUps, subscription.room}) {
      if (notifier == nullptr) continue;
      notifier->setEnabled(false);
      notifier->deleteLater();
    }
    subscription.hangUps = subscription.room = nullptr;
    if (subscription.socket >= 0) ::close(subscription.socket);
    subscription.socket = -1;
  }

  void closeEveryLink() {
    for (auto& [device, subscription] : subscriptions_) {
      if (subscription.link == 0) continue;
      if (engine_.isAvailable()) engine_.close(subscription.link);
      subscription.link = 0;
      subscription.pending.clear();
    }
  }

  void enqueue(std::uint64_t link, const QByteArray& bytes) {
    for (auto& [device, subscription] : subscriptions_) {
      if (subscription.link != link) continue;
      subscription.pending.push_back(bytes);
      if (subscription.pending.size() > BluetoothDoor::pendingLimit) {
        logWarning("a phone over Bluetooth fell too far behind; closing its link");
        subscription.link = 0;
        subscription.pending.clear();
        if (engine_.isAvailable()) engine_.close(link);
        return;
      }
      pump();
      return;
    }
  }

  void pump() {
    for (auto& [device, subscription] : subscriptions_) {
      while (subscription.link != 0 && !subscription.pending.empty()) {
        const QByteArray& next = subscription.pending.front();
        const ssize_t sent = ::send(subscription.socket, next.constData(), std::size_t(next.size()),
                                    MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          subscription.room->setEnabled(true);
          return;
        }
        // A hang-up shows on the read side, where it ends the subscription.
        subscription.pending.pop_front();
      }
    }
  }

  void setState(BluetoothDoorState state) {
    if (state == state_.load()) return;
    state_ = state;
    QMetaObject::invokeMethod(&door_, [door = &door_, state] { door->tell(state); }, Qt::QueuedConnection);
  }

 public:
  std::atomic<BluetoothDoorState> state_{BluetoothDoorState::doorOff};

 private:
  BluetoothDoor& door_;
  BleEngine& engine_;
  QDBusConnection bus_{QString()};
  std::unique_ptr<Objects> objects_;
  QTimer* again_ = nullptr;
  bool hasManager_ = false;
  Manager manager_ = Manager::unknown;
  QString adapter_;
  bool serviceAdded_ = false;
  bool isAdvertising_ = false;
  std::uint64_t epoch_ = 0;
  bool doorOn_ = false;
  QByteArray info_;
  QString machineName_;
  std::map<QString, Subscription> subscriptions_;
  std::uint64_t order_ = 0;
};

namespace {

void bridge(void* user, std::uint64_t link, QlmBuf bytes) {
  if (user == nullptr) return;
  std::optional<QByteArray> copy;
  if (bytes.data != nullptr && bytes.len > 0)
    copy = QByteArray(reinterpret_cast<const char*>(bytes.data), qsizetype(bytes.len));
  auto* box = static_cast<BluetoothDoor::Box*>(user);
  const std::scoped_lock lock(box->mutex);
  if (box->worker != nullptr) box->worker->signal(link, std::move(copy));
}

}  // namespace

BluetoothDoor::BluetoothDoor(BleEngine& engine)
    : engine_(engine), thread_(std::make_unique<QThread>()), box_(std::make_shared<Box>()) {
  thread_->setObjectName("bluetooth door");
  worker_ = new BluetoothDoorWorker(*this, engine_);
  worker_->moveToThread(thread_.get());
  box_->worker = worker_;
  thread_->start();
}

BluetoothDoor::~BluetoothDoor() {
  stop();
  {
    const std::scoped_lock lock(box_->mutex);
    box_->worker = nullptr;
  }
  QMetaObject::invokeMethod(worker_, [worker = worker_] { delete worker; }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
}

bool BluetoothDoor::start() {
  if (!engine_.isAvailable()) return false;
  const QlmStatus status = engine_.registerBridge(&bridge, box_.get());
  if (status != QLM_OK) {
    logWarning("core refused the Bluetooth bridge ({})", int(status));
    return false;
  }
  isRegistered_ = true;
  return true;
}

void BluetoothDoor::stop() {
  if (isRegistered_ && engine_.isAvailable()) engine_.registerBridge(nullptr, nullptr);
  isRegistered_ = false;
  QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->halt(); }, Qt::BlockingQueuedConnection);
}

BluetoothDoorState BluetoothDoor::state() const { return worker_->state_.load(); }

void BluetoothDoor::tell(BluetoothDoorState state) {
  if (onStateChange) onStateChange(state);
}

}  // namespace qlm
