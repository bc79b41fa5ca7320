/*
 * Exercises a bounded channel on one thread, where a refused value must stay with its sender, and
 * between two threads, where the receiver must get every number in order.
 */
#include "core/qlm-base/threads/channel.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/qlm-base/threads/thread.h"

namespace qlm_base {
namespace {

TEST(Channel, AFullOrClosedChannelLeavesTheValueWithItsSender) {
  Channel<std::unique_ptr<int>> channel(1);
  EXPECT_EQ(channel.try_send(std::make_unique<int>(1)), SendResult::sent);
  auto second = std::make_unique<int>(2);
  // A refused `try_send` must not have moved from `second`: the same pointer is offered again
  // after closing and must still be non-null at the end.
  EXPECT_EQ(channel.try_send(std::move(second)), SendResult::full);
  channel.close();
  EXPECT_EQ(channel.try_send(std::move(second)), SendResult::closed);
  EXPECT_NE(second, nullptr);

  EXPECT_EQ(**channel.receive(), 1);
  EXPECT_EQ(channel.receive_for(std::chrono::hours(1)).error(), ReceiveFailure::closed);
}

TEST(Channel, ASenderWaitsForRoomAndOrderIsKept) {
  constexpr int count = 2000;
  Channel<int> channel(4);
  EXPECT_EQ(channel.receive_for(std::chrono::milliseconds(1)).error(), ReceiveFailure::timed_out);
  const auto sender = start_thread("a-name-longer-than-linux-keeps", [&] {
    // With room for 4 values and 2000 to send, the sender has to wait whenever the receiver falls
    // behind.
    for (int n = 0; n < count; ++n) channel.send(n);
    channel.close();
  });
  int received = 0;
  while (const auto n = channel.receive()) EXPECT_EQ(*n, received++);
  EXPECT_EQ(received, count);
}

}  // namespace
}  // namespace qlm_base
