// The one format of decoded sound: 32-bit float samples at 48 kHz, channels interleaved.
#pragma once

#include <cstdint>

namespace qlm {

inline constexpr int audioSampleRate = 48'000;
inline constexpr int audioChannels = 2;

// To the nearest frame.
[[nodiscard]] constexpr std::int64_t framesIn(std::int64_t ns) {
  const double frames = static_cast<double>(ns) * audioSampleRate / 1e9;
  return static_cast<std::int64_t>(frames < 0 ? frames - 0.5 : frames + 0.5);
}

[[nodiscard]] constexpr std::int64_t nanosecondsOf(std::int64_t frames) {
  return static_cast<std::int64_t>(static_cast<double>(frames) * 1e9 / audioSampleRate);
}

}  // namespace qlm
