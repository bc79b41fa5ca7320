/*
 * Reads the standard steady and system clocks as plain integer counts, and turns such counts back
 * into a deadline or a printable date.
 */
#include "core/qlm-base/clock.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/qlm-base/saturating.h"

namespace qlm_base {

namespace chrono = std::chrono;

// On Linux the steady clock is CLOCK_MONOTONIC, epoch included.
std::uint64_t now_ns() {
  const chrono::nanoseconds since_boot = chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(since_boot.count());
}

chrono::steady_clock::time_point steady_time_of(std::uint64_t ns) {
  // A count above the signed range, such as the largest `uint64_t`, is held at the latest time
  // point; a plain cast would wrap it to a moment long past.
  return chrono::steady_clock::time_point(chrono::nanoseconds(saturating_cast<std::int64_t>(ns)));
}

std::int64_t unix_seconds() { return unix_milliseconds() / 1000; }

std::int64_t unix_milliseconds() {
  const auto now = chrono::floor<chrono::milliseconds>(chrono::system_clock::now());
  return std::max<std::int64_t>(now.time_since_epoch().count(), 0);
}

std::string utc_timestamp(std::int64_t unix_ms) {
  const chrono::sys_time<chrono::milliseconds> moment{chrono::milliseconds(unix_ms)};
  // Rounding down rather than towards zero keeps times before 1970 right: -1 gives the midnight of
  // 1969-12-31 and a remainder of 23:59:59.999.
  const auto midnight = chrono::floor<chrono::days>(moment);
  const chrono::year_month_day date(midnight);
  const chrono::hh_mm_ss time(moment - midnight);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     time.hours().count(), time.minutes().count(), time.seconds().count(),
                     time.subseconds().count());
}

}  // namespace qlm_base
