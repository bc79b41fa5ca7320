/*
 * Checks which events an EventBus delivers, by the sequence numbers its listeners record. A fresh
 * bus numbers from 1, and an event that is dropped still uses up its number, so a loss shows as a
 * gap. Callbacks run on a thread other than the publisher's, so tests wait for a number to arrive
 * before they compare. Where the queue must fill by an exact amount, a Gate first holds the
 * callback on event 1.
 */
#include "core/qlm-ffi/events/event_bus.h"

#include <gmock/gmock.h>

#include <future>
#include <latch>

#include "tests/support/engine/message_text.h"
#include "tests/support/wait_for.h"

namespace qlm_ffi {
namespace {

using qlm_test::message;
using testing::ElementsAre;

// The bus is given the address of this object as its callback context, so a Listener must stay
// where it was built until it has left.
class Listener {
 public:
  explicit Listener(EventBus& bus, std::function<void(const pb::Event&)> on_event = {})
      : bus_(bus), on_event_(std::move(on_event)), id_(bus.subscribe(receive, this)) {}
  // A test may have called leave() already, in which case the same id is unsubscribed a second
  // time here.
  ~Listener() { leave(); }

  void leave() { bus_.unsubscribe(id_); }

  std::vector<std::uint64_t> heard() const { return seqs_.copy(); }
  // Waits until the number has arrived exactly once. If the wait runs out the test is marked as
  // failed, but the list so far is still returned.
  std::vector<std::uint64_t> heard_through(std::uint64_t seq) const {
    EXPECT_TRUE(qlm_test::wait_for([&] { return std::ranges::count(heard(), seq) == 1; }));
    return heard();
  }

 private:
  static void receive(void* listener, QlmBuf bytes) {
    auto& self = *static_cast<Listener*>(listener);
    pb::Event event;
    ASSERT_TRUE(event.ParseFromArray(bytes.data, static_cast<int>(bytes.len)));
    // The hook runs before the number is recorded, so once a number shows in heard() its hook has
    // finished.
    if (self.on_event_) self.on_event_(event);
    self.seqs_.lock()->push_back(event.seq());
  }

  EventBus& bus_;
  std::function<void(const pb::Event&)> on_event_;
  qlm_base::Guarded<std::vector<std::uint64_t>> seqs_;
  // Declared last because its initialiser subscribes, and a callback may run from that moment on:
  // the hook and the list must already exist.
  std::uint64_t id_;
};

// Holds a callback on its first event until it is released.
struct Gate {
  std::latch entered{1};
  std::latch released{1};

  auto callback() {
    return [this](const pb::Event& event) {
      // Later events pass straight through. Both latches are single use, so a Gate can hold one
      // event in its life.
      if (event.seq() != 1) return;
      entered.count_down();
      released.wait();
    };
  }
};

pb::Event tick() { return message<pb::Event>("timer_tick { timer: 1 }"); }

TEST(EventBus, GreetsALateSubscriberWithTheLatestLiveStateOnly) {
  EventBus bus;
  bus.publish_event(message<pb::Event>("live_state_changed { snapshot_seq: 1 }"));
  bus.publish_event(message<pb::Event>("live_state_changed { snapshot_seq: 2 }"));
  bus.publish_event(tick());

  const Listener late(bus);
  bus.publish_event(tick());
  // Event 2 arrives under its original number though it was published before the subscription.
  // Event 1 was superseded, and the tick numbered 3 is not live state.
  EXPECT_THAT(late.heard_through(4), ElementsAre(2, 4));
}

TEST(EventBus, DropsWhatDoesNotFitAndLeavesAGap) {
  EventBus bus;
  Gate gate;
  const Listener slow(bus, gate.callback());
  bus.publish_event(tick());
  gate.entered.wait();

  // Event 1 sits in the callback and takes no room in the queue, so events 2 to 1 + capacity fit
  // and the next is dropped.
  constexpr std::uint64_t last_queued = 1 + EventBus::queue_capacity;
  for (std::uint64_t seq = 2; seq <= last_queued + 1; ++seq) bus.publish_event(tick());
  gate.released.count_down();
  // The queue must have drained before the next publish, or that event might be dropped as well.
  slow.heard_through(last_queued);
  bus.publish_event(tick());

  const auto heard = slow.heard_through(last_queued + 2);
  EXPECT_EQ(heard.size(), last_queued + 1);
  EXPECT_THAT(heard, testing::Not(testing::Contains(last_queued + 1)));
}

// The slow subscriber lost the last event of the burst; nothing else is published after it, and
// still it learns of the loss, and is handed the live state as it stands.
TEST(EventBus, AfterADropTheLatestLiveStateGoesOutAgainUnderANewNumber) {
  EventBus bus;
  Gate gate;
  qlm_base::Guarded<std::vector<std::uint64_t>> live_states;
  const Listener slow(bus, [&](const pb::Event& event) {
    if (event.has_live_state_changed())
      live_states.lock()->push_back(event.live_state_changed().snapshot_seq());
    gate.callback()(event);
  });
  bus.publish_event(tick());
  gate.entered.wait();
  // This is event 2, so the ticks below start at 3 and the last of them is again the one dropped.
  bus.publish_event(message<pb::Event>("live_state_changed { snapshot_seq: 7 }"));
  constexpr std::uint64_t last_queued = 1 + EventBus::queue_capacity;
  for (std::uint64_t seq = 3; seq <= last_queued + 1; ++seq) bus.publish_event(tick());
  gate.released.count_down();

  // Nobody publishes number last_queued + 2: the bus takes it itself to send snapshot 7 again once
  // the queue has room.
  const auto heard = slow.heard_through(last_queued + 2);
  EXPECT_EQ(heard.size(), last_queued + 1);
  EXPECT_THAT(heard, testing::Not(testing::Contains(last_queued + 1)));
  EXPECT_THAT(live_states.copy(), ElementsAre(7, 7));

  // Once told, it is not told again until something more is dropped.
  bus.publish_event(tick());
  EXPECT_EQ(slow.heard_through(last_queued + 3).size(), last_queued + 2);
}

TEST(EventBus, DropsAnEventPublishedFromACallback) {
  EventBus bus;
  const Listener echo(bus, [&](const pb::Event& event) {
    if (event.seq() == 1) bus.publish_event(tick());
  });
  bus.publish_event(tick());
  echo.heard_through(1);
  bus.publish_event(tick());
  // The event published inside the callback took number 2 and was dropped. Waiting for 1 first
  // ensures that it was numbered before the tick that becomes 3.
  EXPECT_THAT(echo.heard_through(3), ElementsAre(1, 3));
}

TEST(EventBus, UnsubscribingWaitsForTheRunningCallbackAndEndsDelivery) {
  EventBus bus;
  Gate gate;
  Listener leaving(bus, gate.callback());
  const Listener staying(bus);
  bus.publish_event(tick());
  gate.entered.wait();

  // Leaving blocks until the held callback returns, so it needs its own thread; called on this one
  // before the release, it would never end. The list is read as soon as leave() returns, and holds
  // 1 only because the callback was waited for.
  auto left = std::async(std::launch::async, [&] {
    leaving.leave();
    return leaving.heard();
  });
  gate.released.count_down();
  EXPECT_THAT(left.get(), ElementsAre(1));

  bus.publish_event(tick());
  // The other listener proves that event 2 was delivered, so its absence from the one that left is
  // not a matter of timing.
  staying.heard_through(2);
  EXPECT_THAT(leaving.heard(), ElementsAre(1));
}

}  // namespace
}  // namespace qlm_ffi
