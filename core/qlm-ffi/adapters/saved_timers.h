// Timers run on the monotonic clock, which starts again with the computer, so they are saved on the
// wall clock. Pure: any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/qlm-live/state/timers.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_ffi {

// One instant, as each of the two clocks reads it.
struct ClockPair {
  std::uint64_t monotonic_ns = 0;
  std::uint64_t unix_ns = 0;

  [[nodiscard]] static ClockPair now();
};

[[nodiscard]] std::vector<qlm_store::SavedTimer> saved_timers(const qlm_live::Timers& timers,
                                                              ClockPair clocks);

// What a timer counted before the monotonic clock began is kept.
[[nodiscard]] qlm_live::Timers restored_timers(std::span<const qlm_store::SavedTimer> saved,
                                               ClockPair clocks);

}  // namespace qlm_ffi
