// Numbers, stamps and encodes each event once, and delivers it to every subscriber on the bus's own
// thread, one callback at a time. The core owns it; any thread may publish.
//
// Publishing never waits. A copy that does not fit the queue is dropped, and its subscriber sees a
// gap in Event.seq. Each subscriber gets its events in the order of their numbers. Once the queue has
// room again after a drop, the latest live state goes out once more under a new number, so that a
// subscriber that lost the last events of a burst sees the gap at once rather than at some later
// event, and holds the live state as it now stands.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "core/include/quillmere.h"
#include "core/qlm-base/guarded.h"
#include "core/qlm-base/threads/channel.h"
#include "core/qlm-ffi/events/event_publisher.h"

namespace qlm_ffi {

class EventBus final : public EventPublisher {
 public:
  // Shared by all subscribers: one event takes an entry for each.
  static constexpr std::size_t queue_capacity = 256;

  // Throws QlmError when the delivery thread cannot be started.
  EventBus();
  // Waits for a running callback; whatever is still queued is not delivered.
  ~EventBus() override;

  // Whether the caller is inside a subscriber's callback, where nothing may wait for the bus.
  [[nodiscard]] static bool on_event_thread();

  // Answers the subscription's id, never 0. Its first event is the latest LiveStateChanged.
  std::uint64_t subscribe(QlmEventCallback callback, void* user);
  // Waits for the subscriber's running callback, after which it is never called again.
  void unsubscribe(std::uint64_t id);

  void publish_event(pb::Event event) override;

 private:
  using Bytes = std::shared_ptr<const std::string>;

  struct Callback {
    QlmEventCallback function = nullptr;  // Null once unsubscribed.
    void* user = nullptr;
  };
  // Locked for the length of each delivery.
  using Subscriber = std::shared_ptr<qlm_base::Guarded<Callback>>;

  struct Delivery {
    Subscriber subscriber;
    Bytes bytes;
  };

  struct EventState {
    std::map<std::uint64_t, Subscriber> subscribers;
    Bytes last_live_state;
    std::uint64_t next_id = 1;
  };

  // Numbers the event and queues a copy for each subscriber, under the lock, so that the queue
  // holds events in the order of their numbers.
  void number_and_fan_out(qlm_base::Locked<EventState>& state, pb::Event& event);
  void announce_after_drops();
  void deliver_until_closed();

  qlm_base::Guarded<EventState> state_;
  qlm_base::Channel<Delivery> queue_{queue_capacity};
  std::atomic<std::uint64_t> seq_ = 0;
  // Set when a copy did not fit; the delivery thread clears it when it announces the live state again.
  std::atomic<bool> dropped_ = false;
  std::jthread thread_;
};

}  // namespace qlm_ffi
