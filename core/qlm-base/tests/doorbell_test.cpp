#include "core/qlm-base/threads/doorbell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace qlm_base {
namespace {

using namespace std::chrono_literals;

TEST(Doorbell, ARingAfterTheLookIsNeverMissedAndAnUnrungWaitEndsAtItsDeadline) {
  Doorbell bell;
  // Rung between the look and the wait: the wait does not sleep at all, whatever its deadline.
  const auto seen = bell.seen();
  bell.ring();
  const auto began = Doorbell::Clock::now();
  bell.wait_until(seen, began + 1h);
  EXPECT_NE(bell.seen(), seen);

  // Nobody rings: back at the deadline, not before.
  const auto quiet = bell.seen();
  const auto deadline = Doorbell::Clock::now() + 30ms;
  bell.wait_until(quiet, deadline);
  EXPECT_GE(Doorbell::Clock::now(), deadline);
  // A deadline already past returns at once.
  bell.wait_until(quiet, Doorbell::Clock::time_point{});
}

TEST(Doorbell, ARingFromAnotherThreadWakesTheWaiterLongBeforeItsDeadline) {
  Doorbell bell;
  for (int round = 0; round < 50; ++round) {
    const auto seen = bell.seen();
    std::thread ringer([&] { bell.ring(); });
    // Looks again after each return, as a waiter must; an hour's deadline would only end the test
    // by its own time limit if the ring were lost.
    while (bell.seen() == seen) bell.wait_until(seen, Doorbell::Clock::now() + 1h);
    ringer.join();
  }
}

}  // namespace
}  // namespace qlm_base
