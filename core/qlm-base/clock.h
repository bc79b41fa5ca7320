// The engine's one monotonic clock, and the wall clock for stored times. Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qlm_base {

// CLOCK_MONOTONIC in nanoseconds. Every event stamp, deadline and frame time is on this clock.
[[nodiscard]] std::uint64_t now_ns();

// A reading of `now_ns` as a deadline for the standard library's waits.
[[nodiscard]] std::chrono::steady_clock::time_point steady_time_of(std::uint64_t ns);

// Wall-clock time since the Unix epoch; 0 when the clock is set before it.
[[nodiscard]] std::int64_t unix_seconds();
[[nodiscard]] std::int64_t unix_milliseconds();

// "2024-03-01T09:30:00.250Z".
[[nodiscard]] std::string utc_timestamp(std::int64_t unix_ms);

}  // namespace qlm_base
