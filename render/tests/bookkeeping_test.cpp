/*
 * Tests the bookkeeping around the frames: counting lost refreshes, pacing, output settings, the
 * pairing of fixtures with screens, and the diagnostic text and files. Times are plain numbers
 * handed in by the tests, mostly with a refresh period of 100, so no screen or clock is needed.
 * Files go to a temporary folder.
 */
#include <gmock/gmock.h>

#include "core/qlm-base/text/text.h"
#include "render/diagnostics/hud_text.h"
#include "render/diagnostics/process_sampler.h"
#include "render/diagnostics/trace_writer.h"
#include "render/output/fixture_plan.h"
#include "render/output/output_settings.h"
#include "render/output/timing/frame_pacer.h"
#include "render/output/timing/present_ledger.h"
#include "tests/support/temp_dir.h"

namespace qlm {
namespace {

using testing::ElementsAre;
using testing::MatchesRegex;
using testing::StartsWith;

TEST(FrameStats, AnExactHalfCountsForASkipButNotForARepeat) {
  // Gap, skipped, repeated. A gap of 150 is one and a half periods: skips round the half up to two
  // periods and count one, repeats round it down and count none. At 250 that makes two against
  // one.
  const std::tuple<std::uint64_t, unsigned, unsigned> gaps[] = {
      {149, 0, 0}, {150, 1, 0}, {151, 1, 1}, {250, 2, 1}, {0, 0, 0}};
  for (const auto& [gap, skipped, repeated] : gaps) {
    EXPECT_EQ(FrameStats::skippedPeriods(1000, 1000 + gap, 100), skipped) << gap;
    EXPECT_EQ(FrameStats::repeatedPeriods(1000, 1000 + gap, 100), repeated) << gap;
  }
  // A time of zero stands for no present, so no gap is measured from it.
  EXPECT_EQ(FrameStats::skippedPeriods(0, 5000, 100), 0U);
}

TEST(FrameStats, SummarisesTheLastSecondByNearestRank) {
  FrameStats::Window window;
  // Frames come 10 ms apart, and the last second holds frames 200 to 300, both ends included,
  // hence 101.
  for (std::uint32_t frame = 1; frame <= 300; ++frame) {
    window.append({.actualPresentNs = frame * 10'000'000ULL,
                   .gpuMicroseconds = frame * 1000,
                   .video = frame % 2 == 0 ? VideoTelemetry{-2'000'000, 0, true} : VideoTelemetry{},
                   .dropped = 1});
  }
  // Of 101 sorted times the median is the 51st, 250 ms, and the 99th percentile is the 100th, 299
  // ms. The 51 even frames carry video, whose -2'000'000 counts as 2, without its sign.
  EXPECT_EQ(window.summary(),
            (FrameStats::Summary{101, {10, 10, 10}, {250, 299, 300}, {}, {2, 2, 2}, 51, 51, 101}));
}

TEST(PresentLedger, ChargesEachLostPeriodOnce) {
  PresentLedger ledger(100);
  const auto present = [&](std::uint64_t atNs) {
    ledger.open();
    return ledger.close({.actualPresentNs = atNs}).dropped;
  };
  EXPECT_EQ(present(1000), 0U);
  // Two drops are told first, and then a gap of 300 shows the same two lost periods. The larger
  // count is charged, not the sum.
  ledger.drop(2);
  EXPECT_EQ(present(1300), 2U) << "the gap is the same outage";
  EXPECT_EQ(present(1500), 1U);
  // A frame that closes without a present time is reported but not presented, and no gap is
  // charged for it.
  EXPECT_EQ(present(0), 0U);
  EXPECT_EQ(ledger.flushDrops(), std::nullopt);
  ledger.drop(3);
  EXPECT_EQ(ledger.flushDrops(), FrameStats::Sample{.dropped = 3});

  const OutputStats stats = ledger.stats();
  // Four frames were opened and closed, three of them presented. The drops are 2 + 1 + 3, the last
  // three through the flush.
  EXPECT_THAT(
      (std::array{stats.acquired, stats.reported, stats.presented, stats.dropped, stats.reportedDropped}),
      ElementsAre(4, 4, 3, 6, 6));
}

TEST(FramePacer, KeepsItsOwnBeatUnlessTheSwapDoes) {
  // Without a swap that keeps time, refreshes are reckoned from the first frame: 1100, 1200 and so
  // on. A swap done at 1201 has missed 1200 and is seen at 1300.
  FramePacer alone(100, false);
  EXPECT_EQ(alone.aim(1000), 1100U);
  EXPECT_EQ(alone.reach(1010), 1100U);
  EXPECT_EQ(alone.nextFrameNs(), 1100U);
  EXPECT_EQ(alone.aim(1190), 1200U);
  EXPECT_EQ(alone.reach(1201), 1300U) << "late";
  EXPECT_EQ(alone.aim(1550), 1600U);

  FramePacer synced(100, true);
  synced.aim(1000);
  // Here the return of the swap is taken as the refresh itself, and the next ones are counted from
  // 1070.
  EXPECT_EQ(synced.reach(1070), 1070U);
  EXPECT_EQ(synced.aim(1071), 1170U);
  // A return 5 after the last refresh cannot be a new one, so the picture is put a full period
  // later.
  EXPECT_EQ(synced.reach(1075), 1170U) << "a hidden window's swap returns at once";
  EXPECT_EQ(synced.nextFrameNs(), 1170U);
  EXPECT_EQ(synced.aim(1170), 1270U);
  EXPECT_EQ(synced.leadNs(), 0U);
}

// Drawing in software can take several refreshes. Aimed at the next one, each frame would reach the
// screen that much after its moment, and so behind the sound.
TEST(FramePacer, AimsASlowPictureAtTheRefreshItWillReach) {
  FramePacer pacer(100, false);
  EXPECT_EQ(pacer.aim(1000), 1100U);
  EXPECT_EQ(pacer.reach(1350), 1400U);
  EXPECT_EQ(pacer.nextFrameNs(), 1350U) << "the next frame is begun at once";

  // The last picture took 350, so this one is expected at 1700 and aimed there, not at 1400.
  EXPECT_EQ(pacer.aim(1350), 1700U);
  EXPECT_EQ(pacer.reach(1690), 1700U);
  // The pictures took 350 and 340. Begun at 1700, a picture of 350 is done at 2050, and the
  // refresh after that is 2100.
  EXPECT_EQ(pacer.aim(1700), 2100U) << "aimed 350 ahead, as long as the slower of the two pictures took";
  EXPECT_EQ(pacer.reach(1950), 2000U) << "an early one is seen early, and says so";
  EXPECT_EQ(pacer.leadNs(), 340U);

  // Frames that leave the screen as it was do not make pictures look quick.
  for (std::uint64_t now = 2200; now < 3000; now += 100) {
    // The false says that the frame left the screen as it was, so its time of 1 must not lower the
    // lead.
    pacer.aim(now);
    pacer.reach(now + 1, false);
  }
  EXPECT_EQ(pacer.leadNs(), 340U);
  // A lead of 340 fills four periods when rounded up, hence the 400.
  EXPECT_EQ(pacer.nextFrameNs(), pacer.refreshNs() + 100 - 400) << "begun in time for the refresh after";

  // One slow picture among quick ones does not move the others.
  FramePacer quick(100, false);
  // The 900 is the odd one out, and the lead has to end at the usual 20.
  for (const std::uint64_t taken : {20, 20, 900, 20, 20}) {
    const std::uint64_t begun = std::max<std::uint64_t>(quick.nextFrameNs(), 1000);
    quick.aim(begun);
    quick.reach(begun + taken);
  }
  EXPECT_EQ(quick.leadNs(), 20U);
}

// A new scene between refreshes is drawn at once where nothing but the pacer keeps time, yet pictures
// are begun no closer together than the screen refreshes.
TEST(FramePacer, BeginsANewSceneAtOnceWithoutPaintingFasterThanTheScreen) {
  FramePacer alone(100, false);
  alone.aim(1000);
  alone.reach(1040);
  ASSERT_EQ(alone.nextFrameNs(), 1100U);
  // The last picture was begun at 1000, so another may begin at 1100 at the earliest.
  EXPECT_EQ(alone.earliestFrameNs(1060), 1100U) << "within a period of the last picture";
  EXPECT_EQ(alone.earliestFrameNs(1100), 1100U);

  alone.aim(1100);
  // Only begun pictures count for the limit, and this frame changed nothing. The last picture is
  // still the one of 1000.
  alone.reach(1101, false);
  ASSERT_EQ(alone.nextFrameNs(), 1200U);
  EXPECT_EQ(alone.earliestFrameNs(1150), 1150U) << "a still screen draws the new scene at once";
  // The still frame was aimed at 1200, so that refresh is taken and this one gets 1300.
  EXPECT_EQ(alone.aim(1150), 1300U) << "aimed at a refresh of its own";
  EXPECT_EQ(alone.reach(1190), 1200U) << "and seen at the first one after its swap";
  // Begun at 1150, plus one period.
  EXPECT_EQ(alone.earliestFrameNs(1200), 1250U) << "a period after that picture was begun";

  FramePacer synced(100, true);
  synced.aim(1000);
  synced.reach(1100);
  synced.aim(1100);
  synced.reach(1101, false);
  EXPECT_EQ(synced.earliestFrameNs(1150), 1200U) << "the swap keeps time";
}

TEST(OutputSettings, OnlyAClearYesAdmitsThePrimaryScreenBesideAnother) {
  // Case and surrounding white space do not matter, but "on" is no yes.
  for (const auto& [value, isOn] :
       {std::pair(" YES\t", true), {"1", true}, {"true", true}, {"on", false}, {"", false}}) {
    EXPECT_EQ(OutputSettings::from({{OutputSettings::includeMenuBarScreenKey, value}}).includeMenuBarScreen,
              isOn)
        << value;
  }
  // A primary screen that is the only one is admitted without the setting; beside a second screen
  // it is not.
  EXPECT_TRUE(OutputSettings::admits(true, 1, false));
  EXPECT_FALSE(OutputSettings::admits(true, 2, false));
}

TEST(FixturePlan, PairsFixturesWithScreensInOrder) {
  // Handed over out of order, so that the plan has to sort them itself.
  const ScreenIdentity five{.edidHash = {3}, .displayID = 5};
  const ScreenIdentity three{.edidHash = {2}, .displayID = 3};
  const ScreenIdentity nine{.edidHash = {4}, .displayID = 9};
  const auto plan = [&](const std::vector<std::string>& fixtures, const std::vector<std::uint32_t>& order) {
    return FixturePlan::make(fixtures, {five, three, nine}, order);
  };
  // The order names screen 7, which does not exist, and 9 twice. Both are passed over, so A goes
  // to 9 and B to 5, and screen 3 is left without a fixture.
  EXPECT_EQ(plan({"A", "B"}, {9, 7, 9, 5}), (FixturePlan{{{nine, "A"}, {five, "B"}}, {}, {three}}));
  // With no order given the screens go by ascending number, and the fourth fixture finds no
  // screen.
  EXPECT_EQ(plan({"A", "B", "C", "D"}, {}),
            (FixturePlan{{{three, "A"}, {five, "B"}, {nine, "C"}}, {"D"}, {}}));
  // A single fixture with no order goes to every screen.
  EXPECT_EQ(plan({"A"}, {}), (FixturePlan{{{three, "A"}, {five, "A"}, {nine, "A"}}, {}, {}}));
}

TEST(Diagnostics, TheOverlayWritesItsSixLines) {
  const ScreenIdentity screen{
      .edidHash = {0, 0, 0, 0, 0, 0, 0x04, 0xD2}, .widthPixels = 1920, .heightPixels = 1080};
  const HudText text =
      hudText(screen, 0, {60, {16.666, 0.004, 1e9}, {-1}, {}, {0.4, 1.1}, 60, 2, 3}, UINT64_MAX);
  EXPECT_EQ(text[0].text(), "OUT 00000000000004D2 SLOT 0  1920X1080  60.00HZ");
  // Times are written with two decimals and capped at 999999.99.
  EXPECT_EQ(text[1].text(), "FRAME MS  P50 16.67 P99 0.00 MAX 999999.99");
  // A negative time is written as a dash.
  EXPECT_EQ(text[2].text(), "GPU MS    P50 - P99 0.00 MAX 0.00");
  EXPECT_EQ(text[4].text(), "DECODE MS P50 0.40 P99 1.10  2 CPU OF 60");
  EXPECT_TRUE(text[4].alert);
  // A count of twenty digits does not fit the line, which is then cut and marked.
  EXPECT_TRUE(hudText(screen, 0, {.dropped = UINT64_MAX}, UINT64_MAX)[5].truncated);
}

TEST(Diagnostics, TheTraceAndTheSamplerWriteTheirRows) {
  const qlm_test::TempDir folder;
  const auto linesOf = [&](const char* name) {
    const std::string text = qlm_base::read_file(folder / name);
    const auto lines = qlm_base::split(qlm_base::trim_end(text), "\n");
    return std::vector<std::string>(lines.begin(), lines.end());
  };
  {
    // The folder "new" does not exist yet; the writer has to make it. Both writers are destroyed
    // at the end of this block, before the files are read.
    TraceWriter trace(folder / "new/trace.csv");
    trace.append({7, {42, 100, 117, 250, 5, 0, {}, 2}, 16});
    trace.append({7, {.gpuMicroseconds = 16'667, .video = {-1'500'000, 1, true}, .visible = false}, 0});
    const ProcessSampler sampler(folder / "samples.csv", std::chrono::hours(1));
  }
  // Microseconds come out as milliseconds, so 250 reads 0.250. A frame without video leaves its
  // video columns blank, -1'500'000 rounds away from zero to -2, and a last value of zero is left
  // blank.
  EXPECT_THAT(linesOf("new/trace.csv"), ElementsAre(StartsWith("# build: "), StartsWith("output,seq,"),
                                                    "7,42,100,117,0.250,0.005,0.000,,0,,2,1,16",
                                                    "7,0,0,0,16.667,0.000,0.000,-2,1,1,0,0,"));
  const auto row = MatchesRegex("([0-9]+,){3}[1-9][0-9]+,[1-9][0-9]+");
  // With an hour between samples the two rows can only come from the sampler's start and its end.
  EXPECT_THAT(linesOf("samples.csv"), ElementsAre(StartsWith("# build: "), StartsWith("wall_ns,"), row, row));
}

}  // namespace
}  // namespace qlm
