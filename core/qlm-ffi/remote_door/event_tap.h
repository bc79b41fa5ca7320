// The phone door's ear on the core's event bus: every published event, as the bytes the bus
// encoded, goes into the phones' broadcast. Made and dropped on the owner's thread; `forward` runs
// on the bus's thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/include/quillmere.h"

namespace qlm_net::remote {
class RemoteEvents;
}

namespace qlm_ffi {
class EventBus;
}

namespace qlm_ffi::remote_door {

// The bus callback: `user` is the RemoteEvents. A LiveStateChanged is the one the broadcast keeps.
void forward(void* user, QlmBuf event);

class Tap {
 public:
  // Subscribes; throws what the bus throws when it cannot.
  Tap(std::shared_ptr<EventBus> bus, std::shared_ptr<qlm_net::remote::RemoteEvents> events);
  Tap(const Tap&) = delete;
  Tap& operator=(const Tap&) = delete;
  // Unsubscribes, waiting for a callback under way.
  ~Tap();

 private:
  std::shared_ptr<EventBus> bus_;
  std::shared_ptr<qlm_net::remote::RemoteEvents> events_;
  std::uint64_t id_ = 0;
};

}  // namespace qlm_ffi::remote_door
