/*
 * Runs the engine behind a LiveHandle on its own thread and checks what callers get when that
 * thread is stalled, slow, throwing or stopped. Most cases steer the thread through the media
 * hook, which is called during a publication, and then read the shared Recorder. Where log
 * contents are counted, the handle is stopped first so that no event is still on its way. The last
 * case leaves the engine out and drives a SnapshotSlot with one writer and one reader.
 */
#include <gmock/gmock.h>

#include <latch>
#include <thread>

#include "core/qlm-live/live_handle.h"
#include "core/qlm-live/tests/live_rig.h"
#include "tests/support/wait_for.h"

namespace qlm_live::test {
namespace {

using namespace command;
using qlm_base::ErrorKind;
using qlm_test::patience;
using qlm_test::wait_for;

// Runs an action on the live thread in the middle of each publication.
class Interference final : public MediaResources {
 public:
  explicit Interference(std::function<void()> action) : action_(std::move(action)) {}
  std::vector<MediaDemand> wanted(std::span<const MediaDemand>) override {
    action_();
    return {};
  }
  void supply(MediaResource) override {}

 private:
  std::function<void()> action_;
};

class LiveThread : public testing::Test {
 protected:
  LiveDeps interfered_with(std::function<void()> action) {
    LiveDeps deps = deps_with(host);
    deps.media = std::make_shared<Interference>(std::move(action));
    return deps;
  }

  std::shared_ptr<Recorder> host = std::make_shared<Recorder>();
};

TEST_F(LiveThread, ALateCommandStillRunsAndOneTooManyIsRejected) {
  std::atomic<bool> stalled = false;
  std::latch release(1);
  LiveHandle live(interfered_with([&] {
    stalled = true;
    release.wait();
  }));
  const LiveSender sender = live.sender();

  // The thread blocks while publishing this command, so the caller's wait runs out although the
  // command is still going to take effect.
  EXPECT_EQ(sender.call(Blank{true}).error().kind(), ErrorKind::pending);
  // Once the hook has been reached, Blank is off the queue, so exactly command_queue_capacity
  // sends fit and the next call finds it full.
  EXPECT_TRUE(wait_for([&] { return stalled.load(); }));
  for (std::size_t queued = 0; queued < command_queue_capacity; ++queued)
    EXPECT_TRUE(sender.send(ListOutputs{}));
  EXPECT_EQ(sender.call(Logo{true}).error().kind(), ErrorKind::busy);
  // A latch stays open once it reaches zero, so later publications pass the hook without waiting.
  release.count_down();
  live.stop();

  EXPECT_EQ(live.snapshot()->load()->cover, Cover::Black);
  const auto abandoned = host->all<CommandAbandoned>();
  ASSERT_EQ(abandoned.size(), 1);
  EXPECT_EQ(abandoned[0].command, "Blank");
  // The outcome the caller missed arrives as an event, with the sequence number of the first
  // publication.
  EXPECT_EQ(std::get<reply::Applied>(*abandoned[0].outcome).snapshot_seq, 1);
  const auto rejected = host->all<CommandRejected>();
  ASSERT_EQ(rejected.size(), 1);
  EXPECT_EQ(rejected[0].command, "Logo");
  EXPECT_STREQ(sender.call(Next{}).error().what(), "the live thread is not running");
}

TEST_F(LiveThread, EveryOutcomeIsReturnedOrReportedExactlyOnce) {
  LiveHandle live(deps_with(host));
  std::size_t late = 0;
  for (int round = 0; round < 200; ++round) {
    // With no time to wait, a call either gets its outcome or gives up. Each one that gives up
    // must leave one CommandAbandoned, so the two counts have to agree.
    if (!live.sender().call(ListOutputs{}, std::chrono::milliseconds(0))) ++late;
  }
  live.stop();
  EXPECT_EQ(host->all<CommandAbandoned>().size(), late);
}

TEST_F(LiveThread, SurvivesAnExceptionInOneCommand) {
  LiveHandle live(interfered_with([first = true]() mutable {
    // The exchange clears the flag before throwing, so the first publication fails and the later
    // ones go through.
    if (std::exchange(first, false)) throw std::runtime_error("out of ink");
  }));
  EXPECT_THAT(live.sender().call(Blank{true}, patience).error().what(), testing::HasSubstr("out of ink"));
  EXPECT_TRUE(live.sender().call(Logo{true}, patience));
  EXPECT_EQ(live.snapshot()->load()->cover, Cover::Logo);
}

TEST_F(LiveThread, RestoredTimersAreVisibleAtOnceAndTick) {
  LiveDeps deps = deps_with(host);
  deps.timers[TimerId{1}] = {.started_ns = host->now, .running = true};
  const LiveHandle live(std::move(deps));
  // No command has been sent yet: the restored timer must be in the snapshot as soon as the handle
  // exists.
  EXPECT_EQ(live.snapshot()->load()->timers.size(), 1);
  host->now += second_ns;
  // Moving the clock wakes nobody, so this waits in real time for the thread to notice the new
  // second.
  EXPECT_TRUE(wait_for([&] { return !host->all<TimerTick>().empty(); }));
}

TEST(Slot, ReadersSeeWholeScenesAndReplacedOnesAreFreed) {
  SnapshotSlot slot;
  // The temporary strong pointer dies with this statement, leaving the slot as the scene's owner.
  const std::weak_ptr<const SceneSnapshot> first = slot.load_full();
  {
    const auto borrowed = slot.load();
    slot.store(std::make_shared<const SceneSnapshot>());
    // The scene has been replaced, but the borrowed pointer must still keep it alive.
    EXPECT_FALSE(first.expired());
  }
  {
    const std::jthread reader([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        const auto scene = slot.load();
        // The writer gives both fields the same number, so a difference would mean a half-replaced
        // scene.
        ASSERT_EQ(scene->seq, scene->build_step);
      }
    });
    for (std::uint32_t seq = 1; seq < 5'000; ++seq) {
      slot.store(std::make_shared<const SceneSnapshot>(SceneSnapshot{.seq = seq, .build_step = seq}));
    }
  }
  // The block above ends by stopping and joining the reader, so nothing is borrowed when the
  // replaced scenes are released.
  slot.release_replaced();
  EXPECT_TRUE(first.expired());
}

}  // namespace
}  // namespace qlm_live::test
