// The Bluetooth door's side on its own thread: it follows bluetoothd and its adapter, publishes
// and advertises the service while the remote is on and the adapter can, and hands the engine's
// signals to the phones' links.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/bluetooth/bluetooth_door.h"
#include "platform/bluetooth/gatt_service.h"

class QTimer;

namespace qlm {

class PhoneLinks;

// Holds the door for the engine's callback, which may run on any engine thread after the door is gone.
struct BluetoothDoor::Box {
  std::mutex mutex;
  BluetoothDoorWorker* worker = nullptr;
};

class BluetoothDoorWorker final : public QObject {
 public:
  BluetoothDoorWorker(BluetoothDoor& door, BleEngine& engine);
  ~BluetoothDoorWorker() override;
  BluetoothDoorWorker(const BluetoothDoorWorker&) = delete;
  BluetoothDoorWorker& operator=(const BluetoothDoorWorker&) = delete;

  // Hands the engine's signal to the door's thread. Any thread.
  void signal(std::uint64_t link, std::optional<QByteArray> bytes);
  // Stops on the door's thread, waiting no longer than a short while for bluetoothd.
  void halt();

  // The state as the door's thread last set it. Any thread.
  std::atomic<BluetoothDoorState> state{BluetoothDoorState::doorOff};

 private:
  enum class Manager : std::uint8_t { unknown, unsupported, unauthorized, poweredOff, poweredOn };

  // Hands bluetoothd's calls to the door's objects over to the door's thread.
  class Objects final : public QDBusVirtualObject {
   public:
    explicit Objects(BluetoothDoorWorker& worker) : worker_(worker) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override;

   private:
    BluetoothDoorWorker& worker_;
  };

  void handle(const QDBusMessage& call);
  void onEngine(std::uint64_t link, const std::optional<QByteArray>& bytes);
  void doorCameOn(const QByteArray& info);
  void setDoorOn(bool on);

  void createManager();
  void probe();
  void watchAdapter(const QString& adapter);
  void updateManager(Manager now);
  void serve();
  void addService();
  void advertise();
  void registerWith(const char* manager, const char* member, const char* undo, const QString& object,
                    const char* refusal, std::function<void(bool)> done);
  void withdraw(bool waits);
  void unregister(const QString& adapter, const char* interface, const char* member, const QString& object,
                  bool waits);
  void setState(BluetoothDoorState now);

  BluetoothDoor& door_;
  PhoneLinks* links_;  // A child of the worker, so that it moves to the door's thread with it.
  GattService gatt_;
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
};

}  // namespace qlm
