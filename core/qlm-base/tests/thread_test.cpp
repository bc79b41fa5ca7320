#include "core/qlm-base/threads/thread.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace qlm_base {
namespace {

// Runs `work` with this thread and a busy one on the same processor, so that each waits for it.
template <typename Work>
void crowded(Work&& work) {
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  std::atomic<bool> done = false;
  // Started after the pinning, so it shares the processor.
  std::thread busy([&] {
    while (!done.load(std::memory_order_relaxed)) {
    }
  });
  work();
  done = true;
  busy.join();
  sched_setaffinity(0, sizeof all, &all);
}

TEST(ProcessorWaits, AFileKeptOpenReadsTheCountAfreshForTheThreadThatOpenedIt) {
  if (!time_waiting_for_processor()) GTEST_SKIP() << "This kernel keeps no count of the time a thread waits to run.";
  EXPECT_FALSE(ProcessorWaits::of_process(0).read());
  EXPECT_TRUE(ProcessorWaits::of_process(getpid()).read());

  std::optional<std::chrono::nanoseconds> first;
  std::optional<std::chrono::nanoseconds> later;
  std::optional<std::chrono::nanoseconds> elsewhere;
  crowded([&] {
    const auto own = ProcessorWaits::of_this_thread();
    first = own.read();
    // Each yield hands the shared processor to the busy thread for a while.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
    later = own.read();
    // Read from another thread, the count is still the opener's.
    std::thread([&] { elsewhere = own.read(); }).join();
  });
  ASSERT_TRUE(first && later && elsewhere);
  EXPECT_GT(*later, *first);
  EXPECT_GE(*elsewhere, *later);
}

}  // namespace
}  // namespace qlm_base
