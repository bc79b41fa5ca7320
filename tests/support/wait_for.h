// Waiting in tests: for a condition that another thread brings about, never for a time.
#pragma once

#include <chrono>
#include <thread>

namespace qlm_test {

// Long enough for a loaded machine. Only a failing test waits this long.
inline constexpr std::chrono::seconds patience{20};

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
