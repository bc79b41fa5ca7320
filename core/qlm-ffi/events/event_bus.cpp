/*
 * Stamps, numbers and serializes a published event once, then queues one entry for each
 * subscriber, all sharing the same bytes. The thread that the constructor starts takes entries off
 * the queue and runs the callbacks. The state lock covers numbering and queuing, while each
 * subscriber's own lock covers its callback, so a slow callback does not hold up publishers.
 */
#include "core/qlm-ffi/events/event_bus.h"

#include <fmt/format.h>

#include <ranges>
#include <system_error>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-ffi/errors.h"

namespace qlm_ffi {
namespace {

thread_local bool is_event_thread = false;

}  // namespace

EventBus::EventBus() {
  try {
    thread_ = qlm_base::start_thread("mg-events", [this] { deliver_until_closed(); });
  } catch (const std::system_error& error) {
    throw QlmError(ErrorKind::internal, fmt::format("start the event thread: {}", error.what()));
  }
}

EventBus::~EventBus() {
  // Emptying a callback waits for the one in progress. Entries still queued then find a null
  // function and are skipped, so the join below waits for no further callbacks.
  for (const Subscriber& subscriber : state_.exchange({}).subscribers | std::views::values) {
    subscriber->exchange({});
  }
  queue_.close();
  thread_.join();
}

bool EventBus::on_event_thread() { return is_event_thread; }

std::uint64_t EventBus::subscribe(QlmEventCallback callback, void* user) {
  const auto subscriber = std::make_shared<qlm_base::Guarded<Callback>>(Callback{callback, user});
  const auto state = state_.lock();
  const std::uint64_t id = state->next_id++;
  state->subscribers.emplace(id, subscriber);
  // Queued under the state lock, so that no newer event can reach this subscriber first.
  if (state->last_live_state &&
      queue_.try_send({subscriber, state->last_live_state}) == qlm_base::SendResult::full)
    dropped_ = true;
  return id;
}

void EventBus::unsubscribe(std::uint64_t id) {
  // The state lock ends with this statement, so the wait for a running callback on the next line
  // blocks no publisher.
  const auto removed = state_.lock()->subscribers.extract(id);
  if (removed) removed.mapped()->exchange({});
}

void EventBus::publish_event(pb::Event event) {
  // A callback that published could feed itself for ever. Its number is still taken, so that every
  // dropped event leaves a gap.
  if (is_event_thread) {
    ++seq_;
    return;
  }
  event.set_at_ns(qlm_base::now_ns());
  auto state = state_.lock();
  number_and_fan_out(state, event);
}

void EventBus::number_and_fan_out(qlm_base::Locked<EventState>& state, pb::Event& event) {
  event.set_seq(++seq_);
  const auto bytes = std::make_shared<const std::string>(event.SerializeAsString());
  if (event.has_live_state_changed()) state->last_live_state = bytes;
  for (const Subscriber& subscriber : state->subscribers | std::views::values) {
    if (queue_.try_send({subscriber, bytes}) == qlm_base::SendResult::full) dropped_ = true;
  }
}

void EventBus::announce_after_drops() {
  auto state = state_.lock();
  if (!state->last_live_state) return;
  pb::Event again;
  if (!again.ParseFromString(*state->last_live_state)) return;
  again.set_at_ns(qlm_base::now_ns());
  number_and_fan_out(state, again);
}

void EventBus::deliver_until_closed() {
  is_event_thread = true;
  for (;;) {
    auto delivery = queue_.try_receive();
    if (!delivery) {
      // The flag is cleared before the announcement, so that a copy dropped during it sets the
      // flag again for a later pass.
      if (dropped_.exchange(false)) announce_after_drops();
      delivery = queue_.receive();
    }
    if (!delivery) return;
    const auto callback = delivery->subscriber->lock();
    if (callback->function == nullptr) continue;
    const std::string& bytes = *delivery->bytes;
    callback->function(callback->user, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }
}

}  // namespace qlm_ffi
