/*
 * Owns the thread on which the Bluetooth worker lives and links it to the engine. The engine's
 * chunks reach the worker through a locked box, which is emptied before the worker is deleted.
 * `stop` and the destructor wait for the door's thread, so calling them from that thread would
 * deadlock.
 */
#include "platform/bluetooth/bluetooth_door.h"

#include <QThread>
#include <optional>

#include "platform/bluetooth/door_worker.h"
#include "platform/log.h"

namespace qlm {

namespace {

// The engine's callback: copies the bytes and hands them to the door's thread, if the door is still there.
void bridge(void* user, std::uint64_t link, QlmBuf bytes) {
  if (user == nullptr) return;
  // Null data or a length of 0 stays empty here, distinct from an array of bytes.
  std::optional<QByteArray> copy;
  if (bytes.data != nullptr && bytes.len > 0)
    copy = QByteArray(reinterpret_cast<const char*>(bytes.data), qsizetype(bytes.len));
  auto* box = static_cast<BluetoothDoor::Box*>(user);
  // Held through `signal`, so the destructor cannot delete the worker in mid-call.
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
  // The worker is deleted on its own thread, whose event loop must still be running, so `quit`
  // comes after.
  QMetaObject::invokeMethod(
      worker_, [worker = worker_] { delete worker; }, Qt::BlockingQueuedConnection);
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
  // The engine is unregistered before the worker halts, so that no new chunks follow.
  if (isRegistered_ && engine_.isAvailable()) engine_.registerBridge(nullptr, nullptr);
  isRegistered_ = false;
  QMetaObject::invokeMethod(
      worker_, [worker = worker_] { worker->halt(); }, Qt::BlockingQueuedConnection);
}

BluetoothDoorState BluetoothDoor::state() const { return worker_->state.load(); }

void BluetoothDoor::tell(BluetoothDoorState state) {
  if (onStateChange) onStateChange(state);
}

}  // namespace qlm
