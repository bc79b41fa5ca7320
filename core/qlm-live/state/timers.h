// Count-up timers and countdowns. Times are on the engine's monotonic clock. Plain values: any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "core/qlm-domain/stage/clock.h"
#include "core/qlm-live/vocabulary.h"

namespace qlm_live {

// A change to a countdown. Whatever is absent stays as it is.
struct CountdownEdit {
  struct Until {
    std::uint64_t deadline_ns = 0;
  };
  struct Length {
    std::uint64_t length_ns = 0;
  };
  using Deadline = std::variant<Until, Length>;

  std::optional<Deadline> deadline;
  std::int64_t add_ns = 0;
  std::optional<std::string> name;
  std::optional<CountdownAtZero> at_zero;
  std::optional<CountdownFormat> format;
};

struct TimerState {
  // Absent on a timer that counts up.
  std::optional<std::uint64_t> deadline_ns;
  // When it was last stopped, or given its length.
  std::optional<std::uint64_t> set_at_ns;
  // Present on a countdown for a length, as opposed to one until a time.
  std::optional<std::uint64_t> length_ns;
  std::string name;
  std::uint64_t started_ns = 0;
  // What earlier runs added up to.
  std::uint64_t elapsed_ns = 0;
  bool running = false;
  CountdownAtZero at_zero = CountdownAtZero::Hold;
  CountdownFormat format = CountdownFormat::MinutesSeconds;

  [[nodiscard]] std::uint64_t elapsed_at(std::uint64_t now) const;
  // Negative past zero. A timer that counts up reads minus its elapsed time.
  [[nodiscard]] std::int64_t remaining_at(std::uint64_t now) const;
  // What a stopped countdown had left when it stopped.
  [[nodiscard]] std::optional<std::int64_t> held_ns() const;

  // A countdown for a length resumes with what it held, or runs again if nothing was left.
  void start(std::uint64_t now);
  void stop(std::uint64_t now);
  void reset(std::uint64_t now);
  void edit_countdown(const CountdownEdit& edit, std::uint64_t now);

  bool operator==(const TimerState&) const = default;
};

using Timers = std::map<TimerId, TimerState>;

}  // namespace qlm_live
