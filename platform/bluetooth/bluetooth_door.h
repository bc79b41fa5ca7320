// The Bluetooth LE way in for phones: a GATT service, published through bluetoothd on the system
// bus, that phones find and subscribe to when they cannot reach this computer over a network. The
// door does not read the remote's messages; it moves chunks between phones and the engine, and the
// engine tells it when to advertise, what to send and which links are over.
//
// bluetoothd sends one notification to every subscribed phone, so the door keeps one link at a
// time: a second phone may subscribe, but its writes are refused as unauthorised until the first
// one leaves, when it gets the link.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/include/quillmere.h"

class QThread;

namespace qlm {

// What the door reports, for the Phones pane's Bluetooth line.
enum class BluetoothDoorState : std::uint8_t {
  doorOff,      // the remote is off, or the door was stopped
  checking,     // the remote is on and the door waits to learn Bluetooth's state
  advertising,  // the service is published and advertised
  poweredOff,   // Bluetooth is switched off
  notAllowed,   // bluetoothd refuses this program
  unsupported,  // no bluetoothd, or no adapter that can be a peripheral
  failed        // the service could not be registered or advertising could not start
};

// The engine's Bluetooth entry points, as the door calls them.
class BleEngine {
 public:
  virtual ~BleEngine() = default;
  // False while there is no engine to call; the door then opens no links and refuses writes.
  [[nodiscard]] virtual bool isAvailable() const = 0;
  virtual QlmStatus registerBridge(QlmBleSendCallback send, void* user) = 0;
  virtual QlmStatus open(std::uint32_t largestWrite, std::uint64_t* link) = 0;
  virtual QlmStatus receive(std::uint64_t link, const std::uint8_t* bytes, std::uint64_t size) = 0;
  virtual QlmStatus close(std::uint64_t link) = 0;
};

class BluetoothDoorWorker;

class BluetoothDoor : public QObject {
 public:
  static constexpr auto serviceUUID = "84a58a57-4bb0-44a9-8e53-3cdaef2a5efb";
  static constexpr auto rxUUID = "2ea36096-8447-4d12-b951-16141291f793";
  static constexpr auto txUUID = "4f352533-cde1-491b-991d-50da194350e7";
  static constexpr auto infoUUID = "14f51d58-c598-4c6a-bca8-b0f4728d9cf2";
  // The most notifications that may wait for one phone.
  static constexpr std::size_t pendingLimit = 4096;
  // Where the door's objects live on the bus.
  static constexpr auto objectRoot = "/org/quillmere/bluetooth";

  // The engine must outlive the door.
  explicit BluetoothDoor(BleEngine& engine);
  ~BluetoothDoor() override;
  BluetoothDoor(const BluetoothDoor&) = delete;
  BluetoothDoor& operator=(const BluetoothDoor&) = delete;

  // Called on the main thread with each new state.
  std::function<void(BluetoothDoorState)> onStateChange;

  // Registers the bridge with the engine, which answers at once with whether the remote is on.
  // False when there is no engine or it refused.
  bool start();
  // Unregisters, lets every phone go and withdraws the service; returns once that is done.
  void stop();

  // The state as the door's thread last set it. Any thread.
  [[nodiscard]] BluetoothDoorState state() const;

  // What the engine's callback is given, so that it never holds the door itself.
  struct Box;

 private:
  friend BluetoothDoorWorker;
  void tell(BluetoothDoorState state);

  BleEngine& engine_;
  std::unique_ptr<QThread> thread_;
  BluetoothDoorWorker* worker_ = nullptr;  // Lives on thread_.
  std::shared_ptr<Box> box_;
  bool isRegistered_ = false;
};

}  // namespace qlm
