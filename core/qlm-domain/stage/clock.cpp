/*
 * Turns a time of day, or a count of nanoseconds, into text by integer arithmetic. A clock format
 * is copied character by character with its % codes replaced, while durations and countdowns share
 * the helpers that split nanoseconds into hours, minutes and seconds. The functions keep no state,
 * so they can be called in any order.
 */
#include "core/qlm-domain/stage/clock.h"

#include <fmt/format.h>

#include <utility>

namespace qlm_domain {
namespace {

constexpr std::uint64_t ns_per_second = 1'000'000'000;
constexpr std::uint64_t ns_per_minute = 60 * ns_per_second;
constexpr std::uint64_t ns_per_hour = 60 * ns_per_minute;

std::string clock_code(char code, TimeOfDay time) {
  const auto two_digits = [](int value) { return fmt::format("{:02}", value); };
  switch (code) {
    case 'H': return two_digits(time.hour);
    // Hours 0 and 12 both show as 12, and 13 shows as 01.
    case 'I': return two_digits(time.hour % 12 == 0 ? 12 : time.hour % 12);
    case 'M': return two_digits(time.minute);
    case 'S': return two_digits(time.second);
    case 'p': return time.hour < 12 ? "AM" : "PM";
    // An unknown code keeps its percent sign, so %% stays two characters.
    default: return {'%', code};
  }
}

std::string minutes_and_seconds(std::uint64_t ns) {
  return fmt::format("{:02}:{:02}", ns % ns_per_hour / ns_per_minute, ns % ns_per_minute / ns_per_second);
}

std::string with_hours(std::uint64_t ns) {
  return fmt::format("{}:{}", ns / ns_per_hour, minutes_and_seconds(ns));
}

std::string with_hours_if_any(std::uint64_t ns) {
  return ns < ns_per_hour ? minutes_and_seconds(ns) : with_hours(ns);
}

}  // namespace

std::string format_clock(std::string_view format, TimeOfDay time) {
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A percent sign that ends the format has no code after it and is copied as it is.
    if (format[i] == '%' && i + 1 < format.size()) {
      text += clock_code(format[++i], time);
    } else {
      text += format[i];
    }
  }
  return text;
}

ClockChoices clock_choices(std::string_view format) {
  return {.twelve_hour = format.contains("%I") || format.contains("%p"), .seconds = format.contains("%S")};
}

std::string format_duration(std::int64_t ns) {
  // Negated as unsigned, because the lowest value has no positive counterpart.
  const auto bits = static_cast<std::uint64_t>(ns);
  // The sign is decided before the fraction is dropped, so minus half a second reads "-00:00".
  return ns < 0 ? "-" + with_hours_if_any(0 - bits) : with_hours_if_any(bits);
}

std::string reading(CountdownFormat format, std::uint64_t remaining_ns) {
  switch (format) {
    case CountdownFormat::MinutesSeconds: return with_hours_if_any(remaining_ns);
    case CountdownFormat::HoursMinutesSeconds: return with_hours(remaining_ns);
    case CountdownFormat::Minutes:
      // Rounds up, so 61 seconds read "2 min" and only zero reads "0 min".
      return fmt::format("{} min",
                         remaining_ns / ns_per_minute + (remaining_ns % ns_per_minute != 0 ? 1 : 0));
  }
  std::unreachable();
}

}  // namespace qlm_domain
