// Making, running and editing timers. The words that show them catch up at the next second.
#include <utility>

#include "core/qlm-live/apply/apply.h"

namespace qlm_live {
namespace {

// An id that names no timer starts from a blank one. A change that changes nothing is not published.
template <typename Change>
Reply create_or_change(Air& air, TimerId id, Change change) {
  Timers& timers = air.state.timers;
  const TimerState before = timers.contains(id) ? timers.at(id) : TimerState{};
  TimerState after = before;
  change(after);
  if (after == before) return air.unchanged();
  timers.insert_or_assign(id, std::move(after));
  return air.publish();
}

TimerId existing(const Air& air, TimerId id) {
  if (!air.state.timers.contains(id)) throw LiveError::no_such_timer(id);
  return id;
}

}  // namespace

Reply apply(Air& air, const command::CreateTimer& order) {
  return create_or_change(air, order.timer, [&](TimerState& timer) { timer.start(air.now); });
}

Reply apply(Air& air, const command::CreateCountdown& order) {
  return create_or_change(air, order.timer,
                          [&](TimerState& timer) { timer.edit_countdown(order.edit, air.now); });
}

Reply apply(Air& air, const command::StartTimer& order) {
  return apply(air, command::CreateTimer{existing(air, order.timer)});
}

Reply apply(Air& air, const command::SetCountdown& order) {
  return apply(air, command::CreateCountdown{existing(air, order.timer), order.edit});
}

Reply apply(Air& air, const command::StopTimer& order) {
  return create_or_change(air, existing(air, order.timer), [&](TimerState& timer) { timer.stop(air.now); });
}

Reply apply(Air& air, const command::ResetTimer& order) {
  return create_or_change(air, existing(air, order.timer), [&](TimerState& timer) { timer.reset(air.now); });
}

Reply apply(Air& air, const command::RemoveTimer& order) {
  air.state.timers.erase(existing(air, order.timer));
  return air.publish();
}

}  // namespace qlm_live
