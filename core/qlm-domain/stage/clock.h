// Times of day and durations as a screen shows them. Nothing here reads a clock. Pure: any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qlm_domain {

struct TimeOfDay {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;

  bool operator==(const TimeOfDay&) const = default;
};

// Replaces %H, %I, %M, %S and %p; everything else shows as typed.
std::string format_clock(std::string_view format, TimeOfDay time);

// The two settings that an editor offers for a clock's format.
struct ClockChoices {
  bool twelve_hour = false;
  bool seconds = false;

  bool operator==(const ClockChoices&) const = default;
};

ClockChoices clock_choices(std::string_view format);

// "01:05", "1:02:05" or "-01:05"; a fraction of a second is dropped.
std::string format_duration(std::int64_t ns);

// What a countdown reads past its deadline.
enum class CountdownAtZero : std::uint8_t { Hold, CountOver, Hide };

// "10:00", "0:10:00" or "10 min".
enum class CountdownFormat : std::uint8_t { MinutesSeconds, HoursMinutesSeconds, Minutes };

std::string reading(CountdownFormat format, std::uint64_t remaining_ns);

}  // namespace qlm_domain
