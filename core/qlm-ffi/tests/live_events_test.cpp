/*
 * Turns live events into protobuf events through LiveEvents and compares their text. The text
 * format leaves out fields that are not set, so these tests also fix which fields are absent.
 */
#include "core/qlm-ffi/events/live_events.h"

#include <gtest/gtest.h>

namespace qlm_ffi {
namespace {

using namespace qlm_live;

// Returns the last event published. It is read as soon as emit returns, so this relies on emit
// publishing before then.
std::string published(LiveEvent event) {
  struct Last final : EventPublisher {
    void publish_event(pb::Event published) override { event = std::move(published); }
    pb::Event event;
  };
  const auto last = std::make_shared<Last>();
  LiveEvents(last).emit(std::move(event));
  return last->event.ShortDebugString();
}

TEST(LiveEvents, TellAnAbsentPositionFromTheFirst) {
  EXPECT_EQ(published(LiveStateChanged{}), "live_state_changed { }");
  // A position of zeros is still a position: its index is sent as 0, where an absent one sends no
  // field.
  EXPECT_EQ(published(LiveStateChanged{.position = Position{}, .next_slide = Position{0, 1}}),
            "live_state_changed { item_index: 0 next_slide_item_index: 0 next_slide_index: 1 }");
}

TEST(LiveEvents, SayWhenTheNextTakeHoldsTheBackground) {
  // Softness is held in thousandths, so 250 is sent as 0.25. Only the words have a transition in
  // this take, which is why the background holds.
  const Transition wipe{.kind = TransitionKind::Wipe, .softness = {250}};
  EXPECT_EQ(published(LiveStateChanged{.next_take = NextTake{.words = wipe}}),
            "live_state_changed { next_take { words { kind: TRANSITION_KIND_WIPE direction: "
            "TRANSITION_DIRECTION_RIGHT softness: 0.25 } background_holds: true } }");
}

TEST(LiveEvents, CarryAnAbandonedCommandsOutcome) {
  // An applied outcome fills in the snapshot and position, a failed one only the error text.
  EXPECT_EQ(published(CommandAbandoned{"Next", reply::Applied{9, Position{0, 2}}}),
            R"(command_abandoned { command: "Next" snapshot_seq: 9 item_index: 0 slide_index: 2 })");
  EXPECT_EQ(published(CommandAbandoned{"Next", std::unexpected(LiveError::not_running())}),
            R"(command_abandoned { command: "Next" error: "the live thread is not running" })");
}

}  // namespace
}  // namespace qlm_ffi
