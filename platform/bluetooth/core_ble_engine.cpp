/*
 * Passes the door's calls straight to the core's C functions and gives back their status
 * unchanged. The handle is fetched anew for each call, so callers check isAvailable() first.
 */
#include "platform/bluetooth/core_ble_engine.h"

namespace qlm {

QlmStatus CoreBleEngine::registerBridge(QlmBleSendCallback send, void* user) {
  return qlm_ble_register(handle_(), send, user);
}

QlmStatus CoreBleEngine::open(std::uint32_t largestWrite, std::uint64_t* link) {
  return qlm_ble_open(handle_(), largestWrite, link);
}

QlmStatus CoreBleEngine::receive(std::uint64_t link, const std::uint8_t* bytes, std::uint64_t size) {
  return qlm_ble_receive(handle_(), link, bytes, size);
}

QlmStatus CoreBleEngine::close(std::uint64_t link) { return qlm_ble_close(handle_(), link); }

}  // namespace qlm
