/*
 * Checks when two listener statuses count as the same and which numbers states, reasons and
 * engines take on the wire. The sameness cases start from one status, change a single field in a
 * copy and compare the two. The number cases pin exact values, so reordering an enum shows up
 * here.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/qlm-listen/listener/listener.h"
#include "core/qlm-listen/status/status.h"

namespace qlm_listen::status {
namespace {

TEST(ListenStatus, SamenessLooksAtEveryFieldAndTheReasonOnlyWhenUnavailable) {
  const Status lost = unavailable(Reason::input_lost, "Audio input disconnected, retrying");
  EXPECT_TRUE(same(lost, lost));

  Status no_input = lost;
  no_input.reason = Reason::no_input;
  EXPECT_FALSE(same(lost, no_input));

  // In a ready status the reason carries no meaning, so two that differ only there still compare
  // the same.
  Status ready = with_state(State::ready, "x");
  Status other_reason = ready;
  other_reason.reason = Reason::models_invalid;
  EXPECT_TRUE(same(ready, other_reason));

  Status cloud = ready;
  cloud.engine = EngineKind::cloud;
  EXPECT_FALSE(same(ready, cloud));

  Status installed = ready;
  installed.speech_files_installed = true;
  EXPECT_FALSE(same(ready, installed));

  // NaN is unequal even to itself, so a status with such a progress differs from its own copy and
  // counts as a change each time.
  Status nan = with_state(State::downloading, "Starting");
  nan.progress = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(same(nan, nan));

  EXPECT_FALSE(same(ready, with_state(State::ready, "y")));
}

TEST(ListenStatus, WireNumbers) {
  const Status off;
  EXPECT_EQ(off.detail, "");
  EXPECT_EQ(off.progress, 0.0F);
  EXPECT_EQ(wire_state(off), 1);
  EXPECT_EQ(wire_reason(off), 0);
  EXPECT_EQ(wire_state(with_state(State::listening, "")), 6);
  const Status lost = unavailable(Reason::input_lost, "");
  EXPECT_EQ(wire_state(lost), 7);
  EXPECT_EQ(wire_reason(lost), 5);
  EXPECT_EQ(wire_reason(unavailable(Reason::no_input, "")), 1);
  EXPECT_EQ(static_cast<int>(EngineKind::this_computer), 2);
}

}  // namespace
}  // namespace qlm_listen::status
