/*
 * Converts timers between the monotonic clock they run on and the wall clock they are saved on.
 * Both directions measure how far an instant lies from now on one clock and lay off the same
 * distance on the other. Restoring also handles instants from before the monotonic clock began,
 * which that clock cannot express.
 */
#include "core/qlm-ffi/adapters/saved_timers.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"

namespace qlm_ffi {
namespace {

using qlm_base::saturating_add;
using qlm_base::saturating_sub;

// An instant on another clock, given what the two read at the same moment.
std::uint64_t translated(std::uint64_t instant, std::uint64_t from_now, std::uint64_t to_now) {
  // With now at 100 on one clock and 1000 on the other, 130 becomes 1030 and 70 becomes 970. The
  // two branches keep the unsigned difference from wrapping, and a result below zero stops at
  // zero.
  return instant >= from_now ? saturating_add(to_now, instant - from_now)
                             : saturating_sub(to_now, from_now - instant);
}

qlm_live::TimerState restored(const qlm_store::SavedTimer& saved, ClockPair clocks) {
  const auto monotonic = [&](std::uint64_t unix_ns) {
    return translated(unix_ns, clocks.unix_ns, clocks.monotonic_ns);
  };
  // The wall time at which the monotonic clock read zero. With now at 1000 and 300 it is 700, so
  // an instant at 650 lies 50 before it, and one at 800 gives 0.
  const std::uint64_t clock_began = saturating_sub(clocks.unix_ns, clocks.monotonic_ns);
  const auto before_clock = [&](std::uint64_t unix_ns) { return saturating_sub(clock_began, unix_ns); };

  // What a stopped countdown holds is the distance between these two, so they move together.
  const std::uint64_t shift = saved.deadline_unix_ns && saved.stopped_unix_ns
                                  ? before_clock(std::min(*saved.deadline_unix_ns, *saved.stopped_unix_ns))
                                  : 0;
  // With that beginning at 700, a deadline of 680 stopped at 650 is shifted by 50 and becomes 30
  // and 0. Unshifted, both would end at zero and the remaining 30 would be lost.
  const auto shifted = [&](std::uint64_t unix_ns) { return monotonic(saturating_add(unix_ns, shift)); };

  // A running timer started at 650 gets a start of 0, and the missing 50 is added to its elapsed
  // time.
  return {
      .deadline_ns = saved.deadline_unix_ns.transform(shifted),
      .set_at_ns = saved.stopped_unix_ns.transform(shifted),
      .length_ns = saved.length_ns,
      .name = saved.name,
      .started_ns = monotonic(saved.started_unix_ns),
      .elapsed_ns = saturating_add(saved.elapsed_ns, saved.running ? before_clock(saved.started_unix_ns) : 0),
      .running = saved.running,
      .at_zero = saved.at_zero,
      .format = saved.format};
}

}  // namespace

ClockPair ClockPair::now() {
  const std::chrono::nanoseconds since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // A wall clock set before 1970 gives zero.
  return {qlm_base::now_ns(), qlm_base::saturating_cast<std::uint64_t>(since_epoch.count())};
}

std::vector<qlm_store::SavedTimer> saved_timers(const qlm_live::Timers& timers, ClockPair clocks) {
  const auto on_wall_clock = [&](std::uint64_t ns) {
    return translated(ns, clocks.monotonic_ns, clocks.unix_ns);
  };
  std::vector<qlm_store::SavedTimer> saved;
  for (const auto& [id, timer] : timers) {
    saved.push_back({.id = id,
                     .running = timer.running,
                     .elapsed_ns = timer.elapsed_ns,
                     .started_unix_ns = on_wall_clock(timer.started_ns),
                     .deadline_unix_ns = timer.deadline_ns.transform(on_wall_clock),
                     .stopped_unix_ns = timer.set_at_ns.transform(on_wall_clock),
                     .name = timer.name,
                     .length_ns = timer.length_ns,
                     .at_zero = timer.at_zero,
                     .format = timer.format});
  }
  return saved;
}

qlm_live::Timers restored_timers(std::span<const qlm_store::SavedTimer> saved, ClockPair clocks) {
  qlm_live::Timers timers;
  // If an id occurs twice, the later entry stays.
  for (const qlm_store::SavedTimer& timer : saved) timers.insert_or_assign(timer.id, restored(timer, clocks));
  return timers;
}

}  // namespace qlm_ffi
