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
  if (state->last_live_state) std::ignore = queue_.try_send({subscriber, state->last_live_state});
  return id;
}

void EventBus::unsubscribe(std::uint64_t id) {
  const auto removed = state_.lock()->subscribers.extract(id);
  if (removed) removed.mapped()->exchange({});
}

void EventBus::publish_event(pb::Event event) {
  // The number is taken first, so that every dropped event leaves a gap.
  event.set_seq(++seq_);
  // A callback that published could feed itself for ever.
  if (is_event_thread) return;
  event.set_at_ns(qlm_base::now_ns());
  fan_out(std::make_shared<const std::string>(event.SerializeAsString()), event.has_live_state_changed());
}

void EventBus::fan_out(const Bytes& bytes, bool is_live_state) {
  const auto state = state_.lock();
  if (is_live_state) state->last_live_state = bytes;
  for (const Subscriber& subscriber : state->subscribers | std::views::values) {
    std::ignore = queue_.try_send({subscriber, bytes});
  }
}

void EventBus::deliver_until_closed() {
  is_event_thread = true;
  while (const auto delivery = queue_.receive()) {
    const auto callback = delivery->subscriber->lock();
    if (callback->function == nullptr) continue;
    const std::string& bytes = *delivery->bytes;
    callback->function(callback->user, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }
}

}  // namespace qlm_ffi
