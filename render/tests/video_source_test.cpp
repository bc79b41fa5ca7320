/*
 * Checks the playhead arithmetic on plain numbers, then plays small generated films through a real
 * source and compares the time of the picture shown with the time the cue asks for. The cue's
 * clock is passed in by hand, while waiting for the decoder uses the real clock, so playback steps
 * need not run in real time. Seek, loop and thread counts show how a picture was reached, not just
 * that it came.
 */
#include "render/video/video_source.h"

#include <gmock/gmock.h>

#include "core/qlm-base/clock.h"
#include "render/tests/made_up_frames.h"
#include "render/video/playhead.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/threads.h"

namespace qlm {
namespace {

using namespace qlm_test;

constexpr std::uint64_t frameNs = 40 * ms;

QlmVideoCue ranged(QlmVideoCue cue, std::uint64_t inMs, std::uint64_t outMs, bool looping) {
  cue.in_point_ns = inMs * ms;
  cue.out_point_ns = outMs * ms;
  cue.looping = looping;
  return cue;
}

// The base cue is at 400 ms when the clock reads 1000. At 6100 it has run to 5500, which is 4500
// into the range from 1000 to 3000: looping gives 1000 + 4500 % 2000 = 1500, and not looping stops
// at 3000. A clock before 1000 counts as no time elapsed.
TEST(Playhead, FollowsTheCueWithinItsRange) {
  const QlmVideoCue cue = playingFrom(1, 400 * ms, 1000 * ms);
  QlmVideoCue doubled = cue;
  doubled.rate = 2;
  QlmVideoCue unset = cue;
  unset.rate = -1;
  const std::tuple<QlmVideoCue, std::uint64_t, std::uint64_t> cases[] = {
      {cue, 0, 400},
      {doubled, 2000, 2400},
      {unset, 2000, 1400},
      {pausedAt(1, 400 * ms), 9000, 400},
      {ranged(cue, 1000, 3000, true), 6100, 1500},
      {ranged(cue, 1000, 3000, false), 6100, 3000},
      {ranged(cue, 1000, 3000, true), 1000, 1000},
      {Playhead::loopingToMediaEnd(ranged(cue, 0, 0, true), 10'000 * ms), 11'000, 400},
  };
  for (const auto& [asked, nowMs, expectedMs] : cases)
    EXPECT_EQ(Playhead::targetPosition(asked, nowMs * ms), expectedMs * ms);

  const QlmVideoCue loop = ranged(cue, 0, 10'000, true);
  EXPECT_EQ(Playhead::circularDrift(9900 * ms, 100 * ms, loop), -200'000'000);
  EXPECT_EQ(Playhead::circularDrift(100 * ms, 9900 * ms, loop), 200'000'000);
  // Exactly half a loop away, neither way round is shorter and the plain difference stands.
  EXPECT_EQ(Playhead::circularDrift(4000 * ms, 9000 * ms, loop), -5'000'000'000);
}

class Playback : public testing::Test {
 protected:
  // The time of the picture shown, in milliseconds, once the decoder has had its chance.
  std::optional<std::uint64_t> shown(const QlmVideoCue& cue, std::uint64_t now = 0) {
    // The deadline is 20 s of real time and independent of the cue's now; it only bounds a decoder
    // that never delivers.
    const DecodedFrame picture = source.awaitFrame(cue, now, qlm_base::now_ns() + 20'000 * ms);
    return picture ? std::optional(picture->ptsNs / ms) : std::nullopt;
  }

  // Declared before the source so that the directory with the film is removed only after the
  // source is destroyed.
  const TempDir folder;
  VideoSource source{
      make_video(folder / "film.mp4", {.colours = {"red", "lime", "blue", "white"}, .frame_rate = "25"})};
};

// The source's threads and those of its readers' decoders.
std::set<int> decodingThreads() {
  std::set<int> threads = threads_named("mg.video.decode");
  threads.merge(threads_named("mg.video.seam"));
  return threads;
}

TEST_F(Playback, LoopsWithEveryPictureOnceAndNoSeekOnThreadsMadeOnce) {
  // The whole file, a part of it, and a loop shorter than the decoder's look-ahead.
  std::uint64_t now = 0;
  // Empty until the first seam is passed; from then on no thread may appear that was not already
  // there.
  std::optional<std::set<int>> afterFirstSeam;
  std::set<int> seenLater;
  for (const auto& [inMs, outMs] :
       {std::pair<std::uint64_t, std::uint64_t>(0, 0), {1000, 1800}, {2000, 2120}}) {
    const QlmVideoCue cue = ranged(playingFrom(1, inMs * ms, now), inMs, outMs, true);
    const std::uint64_t spanMs = (outMs != 0 ? outMs : 4000) - inMs;
    ASSERT_EQ(shown(cue, now), inMs);
    // Taken after the range's first picture has arrived, so that a seek to reach the new range is
    // not counted against the loop.
    const VideoSource::SeamReport before = source.seamReport();
    // Three laps and the first picture of a fourth. In the 120 ms range, 80 ms played shows 2080
    // and 120 ms shows 2000 again.
    for (std::uint64_t playedMs = 0; playedMs <= 3 * spanMs; playedMs += 40, now += frameNs) {
      ASSERT_EQ(shown(cue, now), inMs + playedMs % spanMs) << inMs;
      if (!afterFirstSeam && source.seamReport().loopsCompleted > 0) afterFirstSeam = decodingThreads();
      if (afterFirstSeam) seenLater.merge(decodingThreads());
    }
    EXPECT_EQ(source.seamReport().seeksTotal, before.seeksTotal);
    EXPECT_GE(source.seamReport().loopsCompleted, before.loopsCompleted + 2);
  }
  // Each lap's reader is made ready on the same thread, with the decoder of the lap before.
  ASSERT_TRUE(afterFirstSeam);
  EXPECT_THAT(threads_named("mg.video.seam"), testing::Not(testing::IsEmpty()));
  EXPECT_THAT(seenLater, testing::IsSubsetOf(*afterFirstSeam));
}

TEST_F(Playback, ASeekWhilePausedShowsTheNewPicture) {
  // The order mixes both directions and distances. Each time is a multiple of 40 ms, so a picture
  // starts exactly there.
  for (const std::uint64_t atMs : {3000, 200, 600, 3960, 0}) EXPECT_EQ(shown(pausedAt(1, atMs * ms)), atMs);
}

TEST_F(Playback, CatchesUpASmallLagByDecodingAndALargeOneBySeeking) {
  EXPECT_EQ(shown(playingFrom(1, 0)), 0U);
  EXPECT_EQ(shown(playingFrom(1, 1000 * ms)), 1000U);
  EXPECT_EQ(source.telemetry().seeksTotal, 0U);
  // The step of 2600 ms exceeds the 2 s limit even when five further pictures, 200 ms, are already
  // decoded; the step of 1000 ms before it does not.
  EXPECT_EQ(shown(playingFrom(1, 3600 * ms)), 3600U);
  EXPECT_EQ(source.telemetry().seeksTotal, 1U);

  // Past the end the last picture stays, without further seeking.
  for (const std::uint64_t atMs : {4000, 9000, 20'000}) EXPECT_EQ(shown(playingFrom(1, atMs * ms)), 3960U);
  EXPECT_EQ(source.telemetry().seeksTotal, 1U);
}

TEST_F(Playback, TheLastPictureBridgesASeekButNotANewTake) {
  ASSERT_EQ(shown(pausedAt(1, 3000 * ms), 1000 * ms), 3000U);
  // With decoding stopped no new picture can arrive, so the null results below do not depend on
  // timing. After 16 ms the old picture is still held; at 2000 ms it has been let go.
  source.stop();
  EXPECT_EQ(source.frame(pausedAt(1, 0), 1016 * ms), nullptr);
  EXPECT_NE(source.heldFrame(), nullptr);
  EXPECT_EQ(source.frame(pausedAt(1, 0), 2000 * ms), nullptr);
  EXPECT_EQ(source.heldFrame(), nullptr);
}

TEST_F(Playback, ATruncatedFilePlaysAsFarAsItGoes) {
  // With faststart the index lies at the front of the file, so cutting off the second half leaves
  // it readable.
  const auto whole = make_video(
      folder / "whole.mp4", {.filter = "noise=alls=40:allf=t", .output_options = {"-movflags", "faststart"}});
  std::filesystem::resize_file(whole, std::filesystem::file_size(whole) / 2);
  VideoSource cut(whole);
  for (const std::uint64_t atMs : {2900, 0}) {
    const DecodedFrame picture = cut.awaitFrame(pausedAt(1, atMs * ms), 0, qlm_base::now_ns() + 20'000 * ms);
    ASSERT_NE(picture, nullptr);
    // 2900 ms may lie beyond the cut, where an earlier picture is accepted; for 0 only the very
    // first will do.
    EXPECT_LE(picture->ptsNs, atMs * ms);
  }
}

}  // namespace
}  // namespace qlm
