/*
 * Keeps the Bluetooth service registered and advertised while the remote is on and the adapter has
 * power. Engine signals and bluetoothd's calls are queued to the worker's thread, so its plain
 * members need no lock. Two facts steer it: doorOn_, set by the engine's signals, and manager_,
 * set by probe(); a change in either leads to registering the application, then the advertisement,
 * or to withdrawing both. Replies come later, so epoch_ tells whether a registration still counts
 * when its answer arrives.
 */
#include "platform/bluetooth/door_worker.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

#include "platform/bluetooth/phone_links.h"
#include "platform/log.h"

namespace qlm {

namespace {

// Calls made while stopping wait no longer than this for bluetoothd.
constexpr int stopWaitMs = 500;

}  // namespace

// links_ is declared before gatt_, so it already exists when gatt_ takes a reference to it.
BluetoothDoorWorker::BluetoothDoorWorker(BluetoothDoor& door, BleEngine& engine)
    : door_(door), links_(new PhoneLinks(engine, this)), gatt_(engine, *links_) {}

BluetoothDoorWorker::~BluetoothDoorWorker() {
  links_->hangUpAll();
  // Must come before the members are destroyed, or the bus could still hand calls to a deleted
  // objects_. It is null when the bus was never reached.
  if (objects_) bus_.unregisterObject(BluetoothDoor::objectRoot, QDBusConnection::UnregisterTree);
  // A named connection stays open inside QtDBus until it is disconnected by name; dropping bus_
  // alone would not end it.
  if (hasManager_) QDBusConnection::disconnectFromBus(bus_.name());
}

void BluetoothDoorWorker::signal(std::uint64_t link, std::optional<QByteArray> bytes) {
  // Queued calls to one receiver run in the order they were posted, so a link's bytes stay in
  // sequence and its end comes after them. With the worker as context, Qt drops calls still
  // waiting when it is destroyed.
  QMetaObject::invokeMethod(
      this, [this, link, bytes = std::move(bytes)] { onEngine(link, bytes); }, Qt::QueuedConnection);
}

// The door is marked off first so that no waiting phone gets a link while the others close.
// withdraw(true) makes at most two blocking calls of 500 ms each, so bluetoothd can hold this up
// for about one second. The sockets go last.
void BluetoothDoorWorker::halt() {
  setDoorOn(false);
  links_->closeAll();
  withdraw(true);
  setState(BluetoothDoorState::doorOff);
  links_->hangUpAll();
}

bool BluetoothDoorWorker::Objects::handleMessage(const QDBusMessage& call, const QDBusConnection&) {
  QMetaObject::invokeMethod(
      &worker_, [worker = &worker_, call] { worker->handle(call); }, Qt::QueuedConnection);
  // True tells QtDBus that the message is dealt with, so it sends no error of its own; the real
  // reply follows from handle().
  return true;
}

void BluetoothDoorWorker::handle(const QDBusMessage& call) {
  // bluetoothd dropped the advertisement itself.
  if (call.member() == "Release" && call.path() == GattService::advertisementPath()) isAdvertising_ = false;
  bus_.send(gatt_.answer(call));
}

// Keeps both flags in step: serve() and advertise() read doorOn_, while the links check their own
// before opening one.
void BluetoothDoorWorker::setDoorOn(bool on) {
  doorOn_ = on;
  links_->setOpen(on);
}

// ---- The engine's side -----------------------------------------------------------------------

// Bytes with a link are for that link's phone; bytes without one are the info value, as the
// remote comes on; a link without bytes is over, and neither means the remote went off.
void BluetoothDoorWorker::onEngine(std::uint64_t link, const std::optional<QByteArray>& bytes) {
  // Presence counts here, not length: link 7 with an empty array still goes to send(), while link
  // 7 without a value means that the link ended.
  if (bytes && link != 0) {
    links_->send(link, *bytes);
  } else if (bytes) {
    doorCameOn(*bytes);
  } else if (link != 0) {
    links_->ended(link);
  } else {
    setDoorOn(false);
    links_->forgetAll();
    withdraw(false);
    setState(BluetoothDoorState::doorOff);
  }
}

void BluetoothDoorWorker::doorCameOn(const QByteArray& info) {
  // The info comes first, because bluetoothd reads the advertisement's name from gatt_ once
  // serve() registers it again.
  gatt_.setInfo(info);
  setDoorOn(true);
  if (hasManager_) {
    // Serving again restarts advertising, under the new name if there is one.
    serve();
    return;
  }
  // Set before createManager(), which may report unsupported at once when there is no bus; the
  // other order would hide that result.
  setState(BluetoothDoorState::checking);
  createManager();
}

// ---- bluetoothd ------------------------------------------------------------------------------

void BluetoothDoorWorker::createManager() {
  // Set before connecting, so this setup runs once even if the bus cannot be reached; later
  // signals go through serve().
  hasManager_ = true;
  // QtDBus needs these types registered before it can unpack the answer to probe() or send the
  // service's own objects.
  qDBusRegisterMetaType<bluez::InterfaceMap>();
  qDBusRegisterMetaType<bluez::ManagedObjects>();
  bus_ = QDBusConnection::connectToBus(QDBusConnection::SystemBus, "quillmere-bluetooth");
  if (!bus_.isConnected()) {
    updateManager(Manager::unsupported);
    return;
  }
  objects_ = std::make_unique<Objects>(*this);
  // SubPath routes calls for the root and for the paths below it to the one object.
  bus_.registerVirtualObject(BluetoothDoor::objectRoot, objects_.get(), QDBusConnection::SubPath);
  auto* watcher =
      new QDBusServiceWatcher(bluez::service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { probe(); });
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
          [this] { updateManager(Manager::unsupported); });
  // Any change to bluetoothd's objects or the adapter's properties reads them again.
  again_ = new QTimer(this);
  again_->setSingleShot(true);
  // With a zero interval, signals handled in the same pass restart one timer, so a burst of five
  // changes leads to a single probe.
  again_->setInterval(0);
  connect(again_, &QTimer::timeout, this, [this] { probe(); });
  bus_.connect(bluez::service, "/", bluez::objectManagerInterface, "InterfacesAdded", again_, SLOT(start()));
  bus_.connect(bluez::service, "/", bluez::objectManagerInterface, "InterfacesRemoved", again_,
               SLOT(start()));
  // The watcher reports only changes of owner, so a bluetoothd that is already running has to be
  // looked up here.
  probe();
}

// Finds the adapter and whether it is powered.
void BluetoothDoorWorker::probe() {
  const QDBusMessage call =
      QDBusMessage::createMethodCall(bluez::service, "/", bluez::objectManagerInterface, "GetManagedObjects");
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    const QDBusPendingReply<bluez::ManagedObjects> reply = *done;
    if (reply.isError()) {
      // Only a denial counts as unauthorized; another error, such as no bluetoothd or a timeout
      // after 5 seconds, counts as unsupported.
      updateManager(bluez::isDenied(reply.error().name()) ? Manager::unauthorized : Manager::unsupported);
      return;
    }
    Manager found = Manager::unsupported;
    const bluez::ManagedObjects all = reply.value();
    for (auto it = all.begin(); it != all.end(); ++it) {
      // An adapter is usable only if the same object offers both managers; the first such object
      // is taken.
      if (!it->contains(bluez::gattManager) || !it->contains(bluez::advertisingManager)) continue;
      // Must come before updateManager(), which may register at once and addresses its calls to
      // adapter_.
      watchAdapter(it.key().path());
      // A missing interface or property gives an invalid variant, which reads as false and so as
      // powered off.
      found = it->value(bluez::adapterInterface).value("Powered").toBool() ? Manager::poweredOn
                                                                           : Manager::poweredOff;
      break;
    }
    updateManager(found);
  });
}

void BluetoothDoorWorker::watchAdapter(const QString& adapter) {
  // Each probe comes through here; without this return the same signal would be connected again.
  if (adapter == adapter_) return;
  const char* slot = SLOT(start());
  if (!adapter_.isEmpty())
    bus_.disconnect(bluez::service, adapter_, bluez::propertiesInterface, "PropertiesChanged", again_, slot);
  adapter_ = adapter;
  bus_.connect(bluez::service, adapter_, bluez::propertiesInterface, "PropertiesChanged", again_, slot);
}

void BluetoothDoorWorker::updateManager(Manager now) {
  // Probes often find nothing new; returning here keeps them from restarting the advertisement.
  if (now == manager_) return;
  if (now != Manager::poweredOn) {
    // The flags are cleared by hand, so withdraw() sends no unregister calls for things that are
    // already gone. The new epoch voids replies on their way: a registration sent at epoch 4 finds
    // 5 here, then 6 after withdraw(), and no longer counts.
    if (manager_ == Manager::poweredOn || now == Manager::unsupported) {
      // What bluetoothd held went with its power or with bluetoothd itself.
      serviceAdded_ = false;
      isAdvertising_ = false;
      ++epoch_;
    }
    links_->closeAll();
  }
  manager_ = now;
  serve();
}

// Brings bluetoothd and the shown state in line with manager_ and doorOn_. It runs after either
// changes; while the door is off, each branch ends in doorOff.
void BluetoothDoorWorker::serve() {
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
      links_->closeAll();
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

void BluetoothDoorWorker::addService() {
  // Set before the answer, so that another serve() does not register the application twice and
  // withdraw() during the wait still takes it back. A refusal clears it, and the next serve()
  // tries again.
  serviceAdded_ = true;
  registerWith(bluez::gattManager, "RegisterApplication", "UnregisterApplication", BluetoothDoor::objectRoot,
               "the Bluetooth service would not start", [this](bool registered) {
                 if (!registered) {
                   serviceAdded_ = false;
                   return;
                 }
                 advertise();
               });
}

void BluetoothDoorWorker::advertise() {
  // Also reached from the reply to addService(), so the conditions are checked again here.
  if (!hasManager_ || !doorOn_ || !serviceAdded_) return;
  const QString advert = GattService::advertisementPath();
  // bluetoothd reads an advertisement's properties as it is registered, so the old one must go
  // before a changed name can show.
  if (isAdvertising_)
    unregister(adapter_, bluez::advertisingManager, "UnregisterAdvertisement", advert, false);
  isAdvertising_ = false;
  registerWith(bluez::advertisingManager, "RegisterAdvertisement", "UnregisterAdvertisement", advert,
               "Bluetooth would not advertise", [this](bool registered) {
                 if (!registered) return;
                 // Unlike serviceAdded_, this is set only once bluetoothd has accepted. On a
                 // refusal registerWith() sets the state instead.
                 isAdvertising_ = true;
                 setState(BluetoothDoorState::advertising);
               });
}

// Registers `object` with one of bluetoothd's managers on the adapter. What bluetoothd registers
// after the door was withdrawn is taken back at once and reported to nobody; a refusal is logged
// and then sets the state; `done` hears first whether the object is registered.
void BluetoothDoorWorker::registerWith(const char* manager, const char* member, const char* undo,
                                       const QString& object, const char* refusal,
                                       std::function<void(bool)> done) {
  QDBusMessage call = QDBusMessage::createMethodCall(bluez::service, adapter_, manager, member);
  call << QVariant::fromValue(QDBusObjectPath(object)) << QVariantMap();
  // The epoch and adapter are kept as they were at sending, since both may change before the
  // reply. The manager, undo and refusal texts are held as bare pointers, so they must outlive the
  // wait of up to 10 seconds, as string literals do.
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
              setState(bluez::isDenied(reply.error().name()) ? BluetoothDoorState::notAllowed
                                                             : BluetoothDoorState::failed);
              return;
            }
            done(true);
          });
}

void BluetoothDoorWorker::withdraw(bool waits) {
  // Raised even when nothing is registered yet, so that a registration still waiting for its
  // answer is undone when it arrives.
  ++epoch_;
  if (!hasManager_ || adapter_.isEmpty()) return;
  if (isAdvertising_)
    unregister(adapter_, bluez::advertisingManager, "UnregisterAdvertisement",
               GattService::advertisementPath(), waits);
  isAdvertising_ = false;
  if (serviceAdded_)
    unregister(adapter_, bluez::gattManager, "UnregisterApplication", BluetoothDoor::objectRoot, waits);
  serviceAdded_ = false;
}

void BluetoothDoorWorker::unregister(const QString& adapter, const char* interface, const char* member,
                                     const QString& object, bool waits) {
  QDBusMessage call = QDBusMessage::createMethodCall(bluez::service, adapter, interface, member);
  call << QVariant::fromValue(QDBusObjectPath(object));
  if (waits) {
    // The result is ignored: after 500 ms stopping goes on whether or not bluetoothd answered.
    bus_.call(call, QDBus::Block, stopWaitMs);
  } else {
    bus_.asyncCall(call, 5000);
  }
}

void BluetoothDoorWorker::setState(BluetoothDoorState now) {
  // The door hears of changes only; setting the same state again tells it nothing.
  if (now == state.load()) return;
  state = now;
  QMetaObject::invokeMethod(
      &door_, [door = &door_, now] { door->tell(now); }, Qt::QueuedConnection);
}

}  // namespace qlm
