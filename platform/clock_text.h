// A span of time as a stopwatch shows it. Any thread.
#pragma once

#include <QString>
#include <cstdint>

namespace qlm {

inline constexpr std::uint64_t nsPerMs = 1'000'000;
inline constexpr std::uint64_t nsPerSecond = 1'000'000'000;

// "4:59", or "1:00:00" from an hour on. Fractions of a second are dropped.
[[nodiscard]] QString clockText(std::uint64_t ns);

}  // namespace qlm
