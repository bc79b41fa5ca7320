// The audio chain's timing decisions, written to standard error when QLM_AUDIO_TRACE is set. Any
// thread.
#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

namespace qlm::AudioTrace {

[[nodiscard]] inline bool enabled() {
  static const bool isSet = std::getenv("QLM_AUDIO_TRACE") != nullptr;
  return isSet;
}

template <class... Args>
void write(fmt::format_string<Args...> pattern, Args&&... args) {
  if (!enabled()) return;
  const std::string line = "audio-trace " + fmt::format(pattern, std::forward<Args>(args)...) + '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace qlm::AudioTrace
