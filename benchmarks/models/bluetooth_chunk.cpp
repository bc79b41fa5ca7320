// What the Bluetooth door adds to a phone's chunk: a write from the stand-in bluetoothd handed to the
// engine's entry point, and the engine's answer sent back as a notification on the phone's socket.
// The engine here hands each chunk straight back from its own thread, so the figure is the door's
// part alone. The calling thread waits in the write throughout, so none of it runs on that thread.
#include <mutex>
#include <stdexcept>
#include <thread>

#include "benchmarks/budget.h"
#include "platform/bluetooth/bluetooth_door.h"
#include "tests/support/qt_test.h"
#include "tests/support/radio/bluez_stand_in.h"

namespace {

class EchoEngine final : public qlm::BleEngine {
 public:
  [[nodiscard]] bool isAvailable() const override { return true; }
  QlmStatus registerBridge(QlmBleSendCallback send, void* user) override {
    const std::scoped_lock lock(mutex_);
    send_ = send;
    user_ = user;
    if (send != nullptr) {
      const std::string info = R"({"name":"Bench"})";
      send(user, 0, {reinterpret_cast<const std::uint8_t*>(info.data()), info.size()});
    }
    return QLM_OK;
  }
  QlmStatus open(std::uint32_t, std::uint64_t* link) override {
    *link = 1;
    return QLM_OK;
  }
  QlmStatus receive(std::uint64_t link, const std::uint8_t* bytes, std::uint64_t size) override {
    std::string copy(reinterpret_cast<const char*>(bytes), size);
    // The engine answers from a thread of its own.
    std::thread([this, link, copy] {
      const std::scoped_lock lock(mutex_);
      if (send_) send_(user_, link, {reinterpret_cast<const std::uint8_t*>(copy.data()), copy.size()});
    }).detach();
    return QLM_OK;
  }
  QlmStatus close(std::uint64_t) override { return QLM_OK; }

 private:
  std::mutex mutex_;
  QlmBleSendCallback send_ = nullptr;
  void* user_ = nullptr;
};

}  // namespace

QLM_BENCHMARK(bluetooth_chunk_round_trip) {
  qlm_test::BluezStandIn bluez;
  EchoEngine engine;
  {
    qlm::BluetoothDoor door(engine);
    door.start();
    if (!qlm_test::eventually([&] { return door.state() == qlm::BluetoothDoorState::advertising; }))
      throw std::runtime_error("the door did not advertise");
    const QString rx = bluez.characteristic(qlm::BluetoothDoor::rxUUID);
    if (!bluez.subscribe(1, bluez.characteristic(qlm::BluetoothDoor::txUUID), 247).isEmpty())
      throw std::runtime_error("the phone could not subscribe");
    const QByteArray chunk(240, 'c');
    const auto trips = qlm_bench::time_runs(200, [&] {
      if (!bluez.write(1, rx, chunk).isEmpty()) throw std::runtime_error("the write was refused");
      if (bluez.notification(1) != chunk) throw std::runtime_error("no notification came back");
    });
    qlm_bench::report("platform/Bluetooth door: a chunk in and its notification back", trips.median_ms(),
                      "ms", 2);
    door.stop();
  }
}
