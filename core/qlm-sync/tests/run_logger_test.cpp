/*
 * Feeds a Recorder with made-up sightings and times and checks the run it hands back. A run opens
 * with the first sighting, gathers slides, items and marks, and is returned once: by see() when
 * the playlist changes, by tick() after a quiet gap, or by end(). The last test passes a finished
 * run to named(), which turns its marks into the log's unplanned entries. Times are plain numbers
 * given by the test, so nothing waits.
 */
#include "core/qlm-sync/runlog/run_logger.h"

#include <gmock/gmock.h>

namespace qlm_sync::runlog {
namespace {

// The shown slide and the live playlist get the same number, so the run goes on until a test
// passes something else.
Seen on(std::uint64_t playlist, std::uint32_t item, std::uint32_t slide, Source source = SongSource{1},
        bool off_plan = false) {
  return {.shown = Shown{.summary = "s",
                         .source = std::move(source),
                         .item_index = item,
                         .playlist = playlist,
                         .slide_index = slide},
          .live_playlist = playlist,
          .off_plan = off_plan};
}

wire::Reference verses(std::uint32_t from, std::uint32_t to, std::uint32_t chapter = 3) {
  return {.translation = "kjv", .book = 43, .chapter = chapter, .from_verse = from, .to_verse = to};
}

// Slides (0,0), (0,1) and (2,0) count as three, from items 0 and 2. An empty Seen has no live
// playlist, which ends the run at the time of that call, 200, and leaves nothing for end().
TEST(RunRecorder, CountsSlidesAndItemsAndEndsWhenThePlaylistChanges) {
  Recorder recorder(3600);
  EXPECT_FALSE(recorder.see(100, on(7, 0, 0)));
  EXPECT_FALSE(recorder.see(101, on(7, 0, 0)));  // nothing new
  EXPECT_FALSE(recorder.see(102, on(7, 0, 1)));
  EXPECT_FALSE(recorder.see(103, on(7, 2, 0)));
  const auto ended = recorder.see(200, Seen{});
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->started_at, 100);
  EXPECT_EQ(ended->finished_at, 200);
  EXPECT_EQ(ended->slides_shown, 3u);
  EXPECT_EQ(ended->items, 2u);
  EXPECT_FALSE(recorder.end());
}

// Verse 16 and verses 17-18 touch and become one mark, 16-18. Verse 30 leaves a gap and stands
// alone, and song 9 on two slides is marked once. All slides share item index 0, hence one item.
TEST(RunRecorder, OffPlanVersesMergeAndRepeatsAreMarkedOnce) {
  Recorder recorder(3600);
  (void)recorder.see(1, on(7, 0, 0));
  (void)recorder.see(2, on(7, 0, 0, verses(16, 16), true));
  (void)recorder.see(3, on(7, 0, 1, verses(17, 18), true));
  (void)recorder.see(4, on(7, 0, 2, verses(30, 30), true));
  (void)recorder.see(5, on(7, 0, 3, SongSource{9}, true));
  (void)recorder.see(6, on(7, 0, 4, SongSource{9}, true));
  const auto ended = recorder.end();
  ASSERT_TRUE(ended);
  ASSERT_EQ(ended->marks.size(), 3u);
  EXPECT_EQ(std::get<wire::Reference>(ended->marks[0].what), verses(16, 18));
  EXPECT_EQ(std::get<wire::Reference>(ended->marks[1].what), verses(30, 30));
  EXPECT_EQ(std::get<SongSource>(ended->marks[2].what).id, 9u);
  EXPECT_EQ(ended->items, 1u);
}

// The gap is 3600 seconds from the last sighting at 1000: at 4599 one second is missing, at 4600
// it is full. The run finishes at 1000, when something was last seen, not at the tick.
TEST(RunRecorder, AQuietRunEndsAfterTheGap) {
  Recorder recorder(3600);
  (void)recorder.see(1000, on(7, 0, 0));
  EXPECT_FALSE(recorder.tick(4599));
  const auto ended = recorder.tick(4600);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->finished_at, 1000);
}

TEST(RunRecorder, ANamedLogTakesTheLibrarysWordsForItsMarks) {
  EndedRun run{.marks = {{.what = SongSource{5}, .label = "own", .at = 9, .slide_index = 1},
                         {.what = PassageSource{3}, .label = "Psalm", .at = 10},
                         {.what = verses(1, 2), .label = "John", .at = 11}},
               .playlist = 7,
               .started_at = 1,
               .finished_at = 20,
               .slides_shown = 4,
               .items = 2};
  const Words words{
      .passage =
          [](const wire::Reference&) {
            return std::optional(std::pair<std::string, std::string>{"John 3:1-2", "words"});
          },
      .song = [](std::uint64_t,
                 std::uint32_t) { return std::optional<std::pair<std::string, std::string>>{}; }};
  const auto log = named(run, std::nullopt, words);
  ASSERT_EQ(log.unplanned.size(), 3u);
  EXPECT_EQ(log.unplanned[0].kind, wire::UnplannedKind::song);
  EXPECT_EQ(log.unplanned[0].library_id, "5");
  EXPECT_EQ(log.unplanned[0].label, "own");
  EXPECT_EQ(log.unplanned[1].kind, wire::UnplannedKind::passage);
  EXPECT_EQ(log.unplanned[2].label, "John 3:1-2");
  EXPECT_EQ(log.unplanned[2].text, "words");
  EXPECT_FALSE(log.gathering_id);
}

}  // namespace
}  // namespace qlm_sync::runlog
