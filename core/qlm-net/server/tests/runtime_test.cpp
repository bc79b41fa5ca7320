/*
 * Exercises the runtime from outside its own threads: tasks queued with spawn, blocking work run
 * by the workers, on_worker, which joins the two, and stop. The tests share locals with their
 * lambdas and cross threads through atomics, a mutex or promises. Where a worker has to be caught
 * in the middle of its work, a promise holds it there, so a test waits for a known state instead
 * of sleeping and hoping.
 */
#include "core/qlm-net/server/runtime.h"

#include "core/qlm-net/server/detail/loop.h"

#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <numeric>
#include <vector>

namespace qlm_net::server {
namespace {

using namespace std::chrono_literals;
using qlm_test::wait_for;

TEST(Runtime, RunsSpawnedTasksInOrderOnTheDoorThread) {
  Runtime runtime(RuntimeOptions{.thread_name = "qlm-net-test"});
  EXPECT_FALSE(runtime.on_door_thread());
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> on_door{0};
  for (int i = 0; i < 100; ++i) {
    runtime.spawn([&, i] {
      const bool here = runtime.on_door_thread();
      std::lock_guard lock(mutex);
      order.push_back(i);
      // Counted under the same lock as the push: once the waiting test sees 100 entries, the last
      // count is in as well.
      on_door += here;
    });
  }
  ASSERT_TRUE(wait_for([&] {
    std::lock_guard lock(mutex);
    return order.size() == 100;
  }));
  std::vector<int> expected(100);
  std::iota(expected.begin(), expected.end(), 0);
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(on_door.load(), 100);
}

TEST(Runtime, RunsAtMostItsWorkersAtOnceAndGivesUpWaitingAtItsLimit) {
  Runtime runtime(RuntimeOptions{.workers = 2});
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> done{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Six jobs for two workers: the first two block on the shared future, so the other four can
  // start only after the release.
  for (int i = 0; i < 6; ++i) {
    runtime.run_blocking([&, released] {
      most = std::max(most.load(), ++running);
      released.wait();
      --running;
      ++done;
    });
  }
  ASSERT_TRUE(wait_for([&] { return running.load() == 2; }));
  release.set_value();
  ASSERT_TRUE(wait_for([&] { return done.load() == 6; }));
  EXPECT_EQ(most.load(), 2);

  // Work that never ends holds the stop for its limit only, and is left to run on.
  auto stuck = std::make_shared<std::promise<void>>();
  std::shared_future<void> unstick = stuck->get_future().share();
  std::atomic<bool> started{false};
  // The future is taken by value, since this job is still waiting when stop gives up on it. The
  // flag can be a reference because it is written before the wait and not touched again.
  runtime.run_blocking([&started, unstick] {
    started = true;
    unstick.wait();
  });
  ASSERT_TRUE(wait_for([&] { return started.load(); }));
  const auto before = std::chrono::steady_clock::now();
  runtime.stop(50ms);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 50ms);
  stuck->set_value();

  // Once stopped, nothing more runs.
  std::atomic<bool> ran{false};
  runtime.spawn([&] { ran = true; });
  runtime.run_blocking([&] { ran = true; });
  runtime.stop();
  EXPECT_FALSE(ran.load());
}

TEST(Runtime, HandsAWorkersAnswerOrFailureBackOnTheDoorThread) {
  Runtime runtime(RuntimeOptions{});
  struct Outcome {
    int answer = 0;
    bool answered_on_door = false;
    bool answered_failure = false;
    std::string failure;
  };
  std::promise<Outcome> finished;
  // The worker answers -1 if it finds itself on the door's thread, so 42 proves both the value and
  // where it was computed.
  on_worker(runtime, [&] { return runtime.on_door_thread() ? -1 : 42; },
            [&](std::exception_ptr failure, int answer) {
              Outcome outcome{.answer = answer, .answered_on_door = runtime.on_door_thread()};
              outcome.answered_failure = failure != nullptr;
              // The second call starts from inside the first one's callback. It takes the outcome
              // by value, as that callback's local is gone by the time the failure comes back.
              on_worker(runtime, []() -> int { throw std::runtime_error("the engine refused"); },
                        [&, outcome](std::exception_ptr refused, int) mutable {
                          try {
                            if (refused) std::rethrow_exception(refused);
                          } catch (const std::runtime_error& error) {
                            outcome.failure = error.what();
                          }
                          finished.set_value(outcome);
                        });
            });
  auto done = finished.get_future();
  ASSERT_EQ(done.wait_for(qlm_test::patience), std::future_status::ready);
  const auto outcome = done.get();
  EXPECT_EQ(outcome.answer, 42);
  EXPECT_TRUE(outcome.answered_on_door);
  EXPECT_FALSE(outcome.answered_failure);
  EXPECT_EQ(outcome.failure, "the engine refused");
}

// A call that answers just as its runtime stops: the answer is dropped with the waiting task.
// Whatever the interleaving, nothing may touch the loop as it goes (the sanitizer builds see it).
TEST(Runtime, AnAnswerThatMeetsTheStopIsDroppedCleanly) {
  // Thirty rounds, since each one is a race between the answer and the stop and may fall out
  // differently.
  for (int round = 0; round < 30; ++round) {
    Runtime runtime(RuntimeOptions{});
    std::promise<void> go;
    std::shared_future<void> going = go.get_future().share();
    std::atomic<bool> working{false};
    // The callback shares ownership of what it appends to. At 1000 characters both strings live on
    // the heap, where a sanitizer notices a late access.
    auto kept = std::make_shared<std::string>(1000, 'k');
    on_worker(
        runtime,
        [&working, going] {
          working = true;
          going.wait();
          return std::string(1000, 'a');
        },
        [kept](std::exception_ptr, std::string answer) { kept->append(answer); });
    ASSERT_TRUE(wait_for([&] { return working.load(); }));
    // The worker is let go from a second thread while this one stops the runtime. The join comes
    // before the promise goes out of scope.
    std::thread answer([&] { go.set_value(); });
    runtime.stop();
    answer.join();
  }
}

}  // namespace
}  // namespace qlm_net::server
