#include "core/qlm-ffi/remote_door/event_tap.h"

#include <string_view>

#include "core/qlm-ffi/events/event_bus.h"
#include "core/qlm-net/remote/events/remote_events.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi::remote_door {

void forward(void* user, QlmBuf event) {
  auto& events = *static_cast<qlm_net::remote::RemoteEvents*>(user);
  const std::string_view bytes(reinterpret_cast<const char*>(event.data), event.len);
  // Only the kind is wanted, but an event is small enough that reading it whole costs little.
  pb::Event decoded;
  const bool live_state = decoded.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) &&
                          decoded.body_case() == pb::Event::kLiveStateChanged;
  events.publish(bytes, live_state);
}

Tap::Tap(std::shared_ptr<EventBus> bus, std::shared_ptr<qlm_net::remote::RemoteEvents> events)
    : bus_(std::move(bus)), events_(std::move(events)), id_(bus_->subscribe(forward, events_.get())) {}

Tap::~Tap() { bus_->unsubscribe(id_); }

}  // namespace qlm_ffi::remote_door
