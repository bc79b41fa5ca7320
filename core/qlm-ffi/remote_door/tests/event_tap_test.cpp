/*
 * Checks the way of an event from the core's bus through a Tap to the subscribers of RemoteEvents,
 * and that the latest live state is kept for a subscriber who comes later.
 */
#include <gtest/gtest.h>

#include "core/qlm-ffi/events/event_bus.h"
#include "core/qlm-ffi/remote_door/event_tap.h"
#include "core/qlm-net/remote/events/remote_events.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

TEST(EventTap, HandsEveryEventToThePhonesAndKeepsTheLatestLiveState) {
  const auto bus = std::make_shared<qlm_ffi::EventBus>();
  const auto events = std::make_shared<qlm_net::remote::RemoteEvents>();
  auto early = events->subscribe([] {});
  {
    const qlm_ffi::remote_door::Tap tap(bus, events);
    bus->publish_event(message<pb::Event>("live_state_changed { snapshot_seq: 7 }"));
    bus->publish_event(message<pb::Event>("library_changed { }"));
    std::vector<std::string> seen;
    ASSERT_TRUE(wait_for([&] {
      // The two events may come in separate takes, so they are gathered across polls.
      for (const auto& bytes : early.take().events) seen.push_back(*bytes);
      return seen.size() == 2;
    }));
    pb::Event first;
    ASSERT_TRUE(first.ParseFromString(seen[0]));
    EXPECT_EQ(first.live_state_changed().snapshot_seq(), 7u);
  }
  // Subscribed after the tap is gone; the later library_changed must not have replaced the kept
  // live state.
  const auto late = events->subscribe([] {});
  ASSERT_TRUE(late.kept());
  pb::Event kept;
  ASSERT_TRUE(kept.ParseFromString(*late.kept()));
  EXPECT_TRUE(kept.has_live_state_changed());
}

}  // namespace
}  // namespace qlm_test
