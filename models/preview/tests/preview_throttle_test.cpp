/*
 * Drives the throttle with a manual clock and records the width of each render it asks for. The
 * tests report answers themselves through `completed`, so they decide how long a render stays out.
 */
#include "models/preview/preview_throttle.h"

#include <gtest/gtest.h>

namespace qlm {
namespace {

using namespace std::chrono_literals;

class PreviewThrottleTest : public testing::Test {
 protected:
  ManualScheduler clock;
  std::vector<int> widths;
  PreviewThrottle throttle{clock, [this](QSize size) { widths.push_back(size.width()); }};
};

TEST_F(PreviewThrottleTest, ABurstBecomesOneMoreRenderAfterTheAnswerAndTheInterval) {
  throttle.want();
  EXPECT_TRUE(widths.empty());
  throttle.resized({320, 180});
  throttle.want();
  // Both wants arrive while the first render is unanswered, so they merge into one, and time alone
  // doesn't release it.
  throttle.want();
  clock.advance(1s);
  EXPECT_EQ(widths.size(), 1U);

  // The first answer releases the merged want as render two, and the second answers that one. The
  // next want then waits out the interval, which ends between 90 and 110 ms.
  throttle.completed();
  throttle.completed();
  throttle.want();
  clock.advance(90ms);
  EXPECT_EQ(widths.size(), 2U);
  clock.advance(20ms);
  EXPECT_EQ(widths.size(), 3U);
}

TEST_F(PreviewThrottleTest, ADragRendersOnlyTheSizeThatRests) {
  throttle.resized({320, 180});
  throttle.want();
  throttle.completed();
  // Each resize comes 100 ms after the last and restarts the wait, so 400 and 500 are never
  // rendered.
  for (const int width : {400, 500, 600}) {
    throttle.resized({width, 180});
    clock.advance(100ms);
  }
  EXPECT_EQ(widths, std::vector{320});
  clock.advance(60ms);
  EXPECT_EQ(widths, (std::vector{320, 600}));
}

TEST_F(PreviewThrottleTest, OffScreenItWaitsAndRendersOnlyWhatWentStale) {
  const auto hideAndShow = [&](const std::function<void()>& meanwhile) {
    throttle.completed();
    // An empty size stands for being off screen. The counts below are cumulative, so staying at 1
    // means no new render.
    throttle.resized({});
    meanwhile();
    clock.advance(1s);
    throttle.resized({320, 180});
    return widths.size();
  };
  EXPECT_EQ(hideAndShow([&] { throttle.want(); }), 1U);
  EXPECT_EQ(hideAndShow([] {}), 1U);
  EXPECT_EQ(hideAndShow([&] { throttle.want(), throttle.cancel(); }), 1U);
}

}  // namespace
}  // namespace qlm
