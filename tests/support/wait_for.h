// Waiting in tests: for a condition that another thread brings about, never for a time.
#pragma once

#include <chrono>
#include <thread>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace qlm_test {

// Long enough for a loaded machine, or for valgrind, under which a benchmark counting its
// instructions runs everything many times slower. Only a failing test waits this long.
inline std::chrono::seconds patience_of_this_run() {
#ifdef RUNNING_ON_VALGRIND
  if (RUNNING_ON_VALGRIND) return std::chrono::seconds(500);
#endif
  return std::chrono::seconds(20);
}
inline const std::chrono::seconds patience = patience_of_this_run();

// Whether the condition came true in time: `ASSERT_TRUE(wait_for([&] { return done.load(); }))`.
template <typename Condition>
[[nodiscard]] bool wait_for(Condition condition, std::chrono::milliseconds timeout = patience) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace qlm_test
