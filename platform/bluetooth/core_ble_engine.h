// The engine's Bluetooth entry points for the door, through the core handle of the running program.
#pragma once

#include <functional>
#include <utility>

#include "platform/bluetooth/bluetooth_door.h"

namespace qlm {

class CoreBleEngine final : public BleEngine {
 public:
  // `handle` is read before every call and may give null, as before the engine opens.
  explicit CoreBleEngine(std::function<QlmCore*()> handle) : handle_(std::move(handle)) {}

  [[nodiscard]] bool isAvailable() const override { return handle_() != nullptr; }
  QlmStatus registerBridge(QlmBleSendCallback send, void* user) override;
  QlmStatus open(std::uint32_t largestWrite, std::uint64_t* link) override;
  QlmStatus receive(std::uint64_t link, const std::uint8_t* bytes, std::uint64_t size) override;
  QlmStatus close(std::uint64_t link) override;

 private:
  std::function<QlmCore*()> handle_;
};

}  // namespace qlm
