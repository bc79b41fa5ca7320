/*
 * Exercises time as the stage shows it: clock patterns, durations, countdown readings and the
 * playhead of a playing item. Times are whole nanoseconds, and playback is worked out from a
 * stored position and the moment at which it held, so nothing here waits on a real clock.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/qlm-domain/stage/clock.h"
#include "core/qlm-domain/stage/playback.h"

namespace qlm_domain {
namespace {

constexpr std::int64_t second = 1'000'000'000;

TEST(Clock, OnlyTheFiveCodesAreReplaced) {
  EXPECT_EQ(format_clock("%I:%M %p", {0, 7, 9}), "12:07 AM");
  EXPECT_EQ(format_clock("%I %p %H:%M:%S", {13, 5, 3}), "01 PM 13:05:03");
  // `%%` is passed over as a pair; otherwise the `%H` inside it would turn into an hour. Unknown
  // codes and a lone `%` at the end stay as they are.
  EXPECT_EQ(format_clock("HH %d %%H %é %", {}), "HH %d %%H %é %");
  EXPECT_EQ(clock_choices("%H:%M %p"), (ClockChoices{.twelve_hour = true}));
}

TEST(Clock, DurationsTruncateAndCountdownMinutesRoundUp) {
  EXPECT_EQ(format_duration(3600 * second - 1), "59:59");
  EXPECT_EQ(format_duration(3725 * second), "1:02:05");
  EXPECT_EQ(format_duration(-65 * second), "-01:05");
  // The smallest value has no positive counterpart in 64 bits, so simply negating it would
  // overflow.
  EXPECT_EQ(format_duration(std::numeric_limits<std::int64_t>::min()), "-2562047:47:16");
  // Minutes and seconds put the hours in front once there are any, as hours, minutes and seconds do.
  EXPECT_EQ(reading(CountdownFormat::MinutesSeconds, 3600 * second - second / 2), "59:59");
  EXPECT_EQ(reading(CountdownFormat::MinutesSeconds, 3600 * second), "1:00:00");
  EXPECT_EQ(reading(CountdownFormat::MinutesSeconds, 25084 * second), "6:58:04");
  EXPECT_EQ(reading(CountdownFormat::HoursMinutesSeconds, 25084 * second), "6:58:04");
  EXPECT_EQ(reading(CountdownFormat::HoursMinutesSeconds, 600 * second), "0:10:00");
  EXPECT_EQ(reading(CountdownFormat::Minutes, 60 * second), "1 min");
  // A single nanosecond past the minute already reads as the next one.
  EXPECT_EQ(reading(CountdownFormat::Minutes, 60 * second + 1), "2 min");
}

TEST(Playback, ThePlayheadStopsAtTheEndOrWrapsToTheInPoint) {
  // The out point of 12 lies beyond the duration, so playback ends at 10. A time before `as_of_ns`
  // does not move the playhead back; at 105 it would be at 14 and is held at 10.
  PlaybackState state{.playing = true,
                      .position_ns = 9,
                      .as_of_ns = 100,
                      .in_point_ns = 2,
                      .out_point_ns = 12,
                      .duration_ns = 10};
  EXPECT_EQ(state.target_position(50), 9U);
  EXPECT_EQ(state.target_position(105), 10U);
  EXPECT_EQ(state.remaining_ns(100), 1U);

  state.looping = true;
  // The loop runs from 2 to 10, a length of 8. Position 14 is 12 past the in point, which leaves 4
  // after one round and gives 6.
  EXPECT_EQ(state.target_position(105), 6U);
  EXPECT_EQ(state.remaining_ns(105), std::nullopt);
  EXPECT_EQ(state.paused(105).target_position(999), 6U);
  state.rate = -2;
  // Backwards at double speed, 9 becomes -1, which is 3 before the in point and wraps to 7.
  EXPECT_EQ(state.target_position(105), 7U);

  // Seeking clamps to the range even while looping, so 50 gives 10 and does not wrap.
  EXPECT_EQ(state.sought(0, 200).position_ns, 2U);
  EXPECT_EQ(state.sought(50, 200).position_ns, 10U);
}

}  // namespace
}  // namespace qlm_domain
