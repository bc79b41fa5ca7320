/*
 * Checks the building blocks that carry state and work through the shell: observed values,
 * signals, watchers, work queues and timers. For listeners, watchers and answers a `QObject`
 * serves as context, and its end cuts them off. Watcher reruns and queue answers come through the
 * main queue, so the tests call `drainMainQueue()` where they want them to run; timers move only
 * with `ManualScheduler`.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <latch>
#include <thread>

#include "platform/published.h"
#include "platform/scheduler.h"
#include "platform/work_queue.h"

namespace qlm {
namespace {

using namespace std::chrono_literals;

TEST(Published, ObserversHearTheCurrentValueAndRealChangesUntilTheirContextGoes) {
  Published<int> count{1};
  std::vector<int> heard;
  auto context = std::make_unique<QObject>();
  count.observe(context.get(), [&](int value) { heard.push_back(value); });
  count = 1;
  count = 2;
  context.reset();
  count = 3;
  EXPECT_EQ(heard, (std::vector{1, 2}));
}

TEST(Published, AValueWithoutEqualityAlwaysNotifies) {
  struct Opaque {};
  Published<std::optional<std::vector<std::pair<int, Opaque>>>> rows;
  // The value is empty before and after, yet `set()` reports a change, because the innermost type
  // has no `==` to compare with.
  EXPECT_TRUE(rows.set(std::nullopt));
}

TEST(Signal, AListenerMayDestroyTheSignal) {
  QObject context;
  auto signal = std::make_unique<Signal<int>>();
  // `emit()` is still running when its signal goes, so it must not touch the signal's members once
  // this listener returns.
  signal->connect(&context, [&] { signal.reset(); });
  signal->connect(&context, [] { FAIL() << "heard after the signal had gone"; });
  signal->emit(1);
}

// A value that holds a listener to itself, as a view's state often does, must still go with the view.
TEST(Signal, AListenerLetsGoOfWhatItHoldsWhenItsContextGoes) {
  auto context = std::make_unique<QObject>();
  auto owner = std::make_shared<Published<int>>(0);
  owner->onChange(context.get(), [owner] { (void)owner->get(); });
  const std::weak_ptr<Published<int>> watched = owner;
  owner.reset();
  ASSERT_FALSE(watched.expired());
  context.reset();
  EXPECT_TRUE(watched.expired());
}

TEST(Signal, AListenerThatEndsItsOwnContextFinishesFirst) {
  Signal<> signal;
  auto* context = new QObject;
  auto held = std::make_shared<int>(7);
  int heard = 0;
  signal.connect(context, [context, held, &heard] {
    // Deleting the context ends this very listener, yet `held` is read afterwards, so the running
    // closure has to last until it returns.
    delete context;
    heard = *held;
  });
  const std::weak_ptr<int> watched = held;
  held.reset();
  signal.emit();
  EXPECT_EQ(heard, 7);
  EXPECT_TRUE(watched.expired());
  signal.emit();
}

TEST(Watch, RunsOnceATurnAndFollowsOnlyWhatItLastRead) {
  Published<bool> useFirst{true};
  Published<int> first, second;
  std::vector<int> seen;
  QObject context;
  // The first run is immediate and sees 0. The three changes then cost one run, which sees 2; the
  // switch gives 7, and the last change to `first` is ignored because that run did not read it.
  watch(&context, [&] { seen.push_back(useFirst() ? first() : second()); });

  first = 1;
  first = 2;
  second = 7;
  drainMainQueue();
  useFirst = false;
  drainMainQueue();
  first = 3;
  drainMainQueue();
  EXPECT_EQ(seen, (std::vector{0, 2, 7}));
}

TEST(Watch, AParentRetiresItsChildBeforeTheChildSeesTheChange) {
  Published<int> size{1};
  QObject parent, child;
  int childRuns = 0;
  watch(&parent, [&] {
    if (size() == 0) stopWatching(&child);
  });
  // The first run adds 1 + 1 = 2. A run after the change would add 0 + 1 and make 3.
  watch(&child, [&] { childRuns += size() + 1; });
  size = 0;
  drainMainQueue();
  EXPECT_EQ(childRuns, 2);
}

TEST(WorkQueue, DropsAnswersThatWereOvertakenOrLostTheirContext) {
  QObject context;
  auto doomed = std::make_unique<QObject>();
  Generation latest;
  std::vector<int> answers;
  const auto keep = [&](int answer) { answers.push_back(answer); };
  WorkQueue queue("test");

  queue.run(&context, latest.next(), [] { return 1; }, keep);
  queue.run(doomed.get(), [] { return 2; }, keep);
  queue.post([] { throw std::runtime_error("provoked"); });
  queue.waitUntilIdle();
  // Answer 2 is ready but not delivered, as `waitUntilIdle()` does not run the main queue, so the
  // context has to be checked on delivery. The same goes for answer 1, which the next
  // `latest.next()` overtakes.
  doomed.reset();
  queue.run(&context, latest.next(), [] { return 3; }, keep);
  queue.waitUntilIdle();
  drainMainQueue();
  EXPECT_EQ(answers, std::vector{3});
}

TEST(WorkQueue, AnAnswerWhoseContextWentDuringTheWorkIsDropped) {
  auto doomed = std::make_unique<QObject>();
  std::latch started(1), release(1);
  int answers = 0;
  WorkQueue queue("test");
  queue.run(
      doomed.get(),
      [&] {
        started.count_down();
        release.wait();
        return 1;
      },
      [&](int) { ++answers; });
  // Makes sure the work has begun, so the context goes during it and not before.
  started.wait();
  doomed.reset();
  release.count_down();
  queue.waitUntilIdle();
  drainMainQueue();
  EXPECT_EQ(answers, 0);
}

// A background queue's work, and the threads that it starts, run at a lower priority than the
// thread that posted it; an ordinary queue's at the same.
TEST(WorkQueue, ABackgroundQueueGivesWayToTheRestAndAnOrdinaryOneDoesNot) {
  // On Linux the nice value belongs to the thread, so a thread id is asked for; a higher number
  // means a lower priority.
  const auto niceHere = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
  const int poster = niceHere();
  if (poster >= 19) GTEST_SKIP() << "the tests already run at the lowest priority";
  int ordinary = 0, background = 0, startedThere = 0;
  WorkQueue plain("test");
  plain.post([&] { ordinary = niceHere(); });
  plain.waitUntilIdle();
  WorkQueue behind("test background", 1, WorkQueue::Priority::background);
  behind.post([&] {
    background = niceHere();
    std::thread([&] { startedThere = niceHere(); }).join();
  });
  behind.waitUntilIdle();
  EXPECT_EQ(ordinary, poster);
  EXPECT_GT(background, poster);
  EXPECT_EQ(startedThere, background);
  EXPECT_EQ(niceHere(), poster);
}

TEST(Timer, RestartsReplaceAndATickCanCancelItself) {
  ManualScheduler clock;
  Timer debounce(clock), tick(clock);
  int fired = 0, ticks = 0;
  debounce.start(1s, [&] { fired += 1; });
  clock.advance(0.9s);
  // Replaces the first start 0.1 s before it was due, so only the 10 is added.
  debounce.start(1s, [&] { fired += 10; });
  tick.repeat(1s, [&] {
    if (++ticks == 3) tick.cancel();
  });
  clock.advance(10s);
  EXPECT_EQ(fired, 10);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clock.pendingCount(), 0U);
}

}  // namespace
}  // namespace qlm
