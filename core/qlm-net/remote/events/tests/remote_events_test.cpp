/*
 * Exercises the event broadcast from the subscriber's side: what a new subscription starts with,
 * what a close ends, what a slow reader loses and whether order holds across threads. The wakers
 * here just count or do nothing, and the tests call take() themselves to collect events. The
 * broadcast is made with make_shared because subscribe hands out a weak pointer to it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/qlm-net/remote/events/remote_events.h"
#include "tests/support/wait_for.h"

namespace qlm_net::remote {
namespace {

std::vector<std::string> texts(const RemoteEvents::Subscription::Batch& batch) {
  std::vector<std::string> out;
  for (const auto& event : batch.events) out.push_back(*event);
  return out;
}

TEST(RemoteEvents, ANewSubscriberGetsTheKeptLiveStateThenWhatIsPublished) {
  const auto events = std::make_shared<RemoteEvents>();
  events->publish("old", false);
  events->publish("live 1", true);
  events->publish("live 2", true);
  int woken = 0;
  auto subscription = events->subscribe([&] { ++woken; });
  ASSERT_TRUE(subscription.kept());
  EXPECT_EQ(*subscription.kept(), "live 2");
  // The three earlier events are still in the buffer, but a subscription starts at the next
  // number; the live state comes through kept() alone.
  EXPECT_TRUE(subscription.take().events.empty());

  events->publish("a", false);
  events->publish("b", false);
  EXPECT_EQ(woken, 2);
  EXPECT_EQ(texts(subscription.take()), (std::vector<std::string>{"a", "b"}));
  events->close();
  EXPECT_EQ(woken, 3);
  EXPECT_TRUE(subscription.take().closed);
}

// A close ends the door's subscriptions only: the fan-out and its kept live state are there for the
// next start.
TEST(RemoteEvents, AfterACloseNewSubscribersStillGetTheKeptLiveStateAndWhatFollows) {
  const auto events = std::make_shared<RemoteEvents>();
  auto before = events->subscribe([] {});
  events->publish("live 1", true);
  events->close();
  EXPECT_TRUE(before.take().closed);

  auto after = events->subscribe([] {});
  ASSERT_TRUE(after.kept());
  EXPECT_EQ(*after.kept(), "live 1");
  events->publish("a", false);
  const auto batch = after.take();
  EXPECT_FALSE(batch.closed);
  EXPECT_EQ(texts(batch), (std::vector<std::string>{"a"}));
  // The old subscription stays closed although the new round has published since.
  EXPECT_TRUE(before.take().closed);
}

TEST(RemoteEvents, ASubscriberThatFallsBehindSkipsWhatItMissed) {
  const auto events = std::make_shared<RemoteEvents>();
  auto slow = events->subscribe([] {});
  // 266 events go into a buffer of 256, so "0" to "9" drop out and "10" is the oldest left.
  for (std::size_t i = 0; i < events_kept + 10; ++i) events->publish(std::to_string(i), false);
  const auto batch = slow.take();
  EXPECT_EQ(batch.skipped, 10u);
  ASSERT_EQ(batch.events.size(), events_kept);
  EXPECT_EQ(*batch.events.front(), "10");
}

TEST(RemoteEvents, PublishesFromOneThreadReachSubscribersInOrder) {
  const auto events = std::make_shared<RemoteEvents>();
  std::atomic<int> woken = 0;
  auto subscription = events->subscribe([&] { ++woken; });
  std::thread publisher([&] {
    for (int i = 0; i < 200; ++i) events->publish(std::to_string(i), false);
  });
  std::vector<std::string> seen;
  const bool all = qlm_test::wait_for([&] {
    for (auto& text : texts(subscription.take())) seen.push_back(std::move(text));
    return seen.size() >= 200;
  });
  // Joining comes before the assertion, which returns on failure and would destroy a thread still
  // joinable, ending the program. It also lets the last waker finish: an event can be taken before
  // its waker has run, so the count of 200 is settled only here.
  publisher.join();
  ASSERT_TRUE(all);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[i], std::to_string(i));
  EXPECT_EQ(woken.load(), 200);
}

}  // namespace
}  // namespace qlm_net::remote
