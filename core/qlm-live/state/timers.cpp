/*
 * Reads timers from stored instants instead of ticking them, so a scene need not change while a
 * timer runs. start, stop, reset and edit_countdown move those instants; elapsed_at and
 * remaining_at compare them with `now`. A stopped countdown's remaining time is its deadline minus
 * set_at_ns, which is why start clears that field.
 */
#include "core/qlm-live/state/timers.h"

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"

namespace qlm_live {
namespace {

using qlm_base::saturating_add;
using qlm_base::saturating_cast;
using qlm_base::saturating_sub;

// Subtracts the smaller from the larger, since an unsigned difference below zero would wrap, and
// adds the sign afterwards.
std::int64_t signed_difference(std::uint64_t later, std::uint64_t earlier) {
  return later >= earlier ? saturating_cast<std::int64_t>(later - earlier)
                          : -saturating_cast<std::int64_t>(earlier - later);
}

}  // namespace

std::uint64_t TimerState::elapsed_at(std::uint64_t now) const {
  return saturating_add(elapsed_ns, running ? saturating_sub(now, started_ns) : 0);
}

std::int64_t TimerState::remaining_at(std::uint64_t now) const {
  if (!deadline_ns) return signed_difference(0, elapsed_at(now));
  // Only a countdown for a length stands still when stopped. One until a time keeps nearing its
  // deadline.
  if (const auto held = held_ns(); held && length_ns) return *held;
  return signed_difference(*deadline_ns, now);
}

std::optional<std::int64_t> TimerState::held_ns() const {
  if (running || !deadline_ns || !set_at_ns) return std::nullopt;
  return signed_difference(*deadline_ns, *set_at_ns);
}

void TimerState::start(std::uint64_t now) {
  if (running) return;
  if (length_ns) {
    // Must be read before running is set, as a running timer holds nothing. With 30 held at now
    // 100, the deadline becomes 130.
    const std::int64_t held = held_ns().value_or(0);
    deadline_ns = saturating_add(now, held > 0 ? static_cast<std::uint64_t>(held) : *length_ns);
  }
  running = true;
  started_ns = now;
  set_at_ns.reset();
}

void TimerState::stop(std::uint64_t now) {
  if (!running) return;
  // Must come before running is cleared, or the current run would not be counted.
  elapsed_ns = elapsed_at(now);
  running = false;
  set_at_ns = now;
}

void TimerState::reset(std::uint64_t now) {
  elapsed_ns = 0;
  started_ns = now;
  if (!length_ns) return;
  deadline_ns = saturating_add(now, *length_ns);
  if (!running) set_at_ns = now;
}

void TimerState::edit_countdown(const CountdownEdit& edit, std::uint64_t now) {
  if (edit.deadline) {
    qlm_base::match(
        *edit.deadline,
        [&](CountdownEdit::Until until) {
          deadline_ns = until.deadline_ns;
          length_ns.reset();
          set_at_ns.reset();
        },
        [&](CountdownEdit::Length length) {
          // Stopping first adds the current run to elapsed_ns. The timer then waits with its new
          // length until it is started.
          stop(now);
          length_ns = length.length_ns;
          deadline_ns = saturating_add(now, length.length_ns);
          set_at_ns = now;
        });
  }
  if (deadline_ns) {
    deadline_ns = qlm_base::saturating_offset(*deadline_ns, edit.add_ns);
    // The length grows with the deadline, so a 300 s countdown given 60 s more also runs 360 s
    // after a reset.
    if (length_ns) length_ns = qlm_base::saturating_offset(*length_ns, edit.add_ns);
  }
  name = edit.name.value_or(name);
  at_zero = edit.at_zero.value_or(at_zero);
  format = edit.format.value_or(format);
}

}  // namespace qlm_live
