/*
 * Checks small value functions of the media, preview and library models, without an engine. Each
 * builds its input by hand and compares the derived picture kind, name, badges or caption. Several
 * tests go on changing one row or take, so the order of their checks matters.
 */
#include "models/library/library_on_air.h"
#include "models/media/media_row.h"
#include "models/media/media_stem.h"
#include "models/preview/queue/library_queue.h"
#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

using Badge = PreviewQueueRow::Badge;

TEST(PreviewPicture, TheGravestStateOfAFileDecides) {
  using Kind = PreviewPicture::Kind;
  MediaRow row;
  // The row keeps every earlier change, so each expectation shows which state wins over those
  // already set.
  const auto kindAfter = [&](auto MediaRow::* field, auto value) {
    row.*field = value;
    return PreviewPicture::of(row).kind;
  };
  EXPECT_EQ(kindAfter(&MediaRow::kind, pb::MediaItem::MEDIA_KIND_VIDEO), Kind::plain);
  EXPECT_EQ(kindAfter(&MediaRow::playState, pb::MediaPlayability::STATE_MAY_STUTTER), Kind::mayStutter);
  EXPECT_TRUE(PreviewPicture::of(row).offersOptimize);
  EXPECT_EQ(kindAfter(&MediaRow::optimizeState, pb::MediaOptimize::STATE_OPTIMIZING), Kind::optimizing);
  // The file is still optimizing, but with the purpose of converting, and so the stutter shows
  // again.
  EXPECT_EQ(kindAfter(&MediaRow::optimizePurpose, pb::MediaOptimize::PURPOSE_CONVERT), Kind::mayStutter);
  EXPECT_EQ(kindAfter(&MediaRow::playState, pb::MediaPlayability::STATE_CANT_PLAY), Kind::cantPlay);
  EXPECT_EQ(kindAfter(&MediaRow::cantPlayCleared, true), Kind::plain);
  EXPECT_EQ(kindAfter(&MediaRow::playState, pb::MediaPlayability::STATE_CHECKING), Kind::checking);
  EXPECT_EQ(kindAfter(&MediaRow::status, pb::MediaItem::MEDIA_STATUS_MISSING), Kind::missing);
  EXPECT_EQ(kindAfter(&MediaRow::kind, pb::MediaItem::MEDIA_KIND_AUDIO), Kind::audio);
}

TEST(MediaStem, DropsTheExtensionAndTheSeparators) {
  EXPECT_EQ(prettifiedMediaStem("Easter_intro--loop.mp4"), "Easter intro loop");
  EXPECT_EQ(prettifiedMediaStem("a.b.mov"), "a.b");
  // Nothing would be left once the separators are gone, so the name stays whole.
  EXPECT_EQ(prettifiedMediaStem("-_.png"), "-_.png");
  EXPECT_EQ(prettifiedMediaStem(".hidden"), ".hidden");
}

TEST(LibraryQueue, IsBadgedOnlyByALibraryTakeOfItsOwnDocument) {
  // An empty label becomes the slide's number, counted from 1. The blank line is skipped and the
  // body stops after two lines, which leaves out "Three".
  const auto queue = LibraryQueue::show(7, "Notices", {{0, "", "One\n\nTwo\nThree"}, {1, "Coffee"}, {2}}, 1);
  EXPECT_EQ(queue.rows[0].label, "Slide 1");
  EXPECT_EQ(queue.rows[0].body, "One\nTwo");
  EXPECT_EQ(queue.selected, 1);

  pb::OnAir take;
  take.set_show(7);
  take.set_slide_index(1);
  take.set_next_slide_index(2);
  const auto rows = queue.rowsWith(take);
  EXPECT_EQ((std::vector{rows[0].badge, rows[1].badge, rows[2].badge}),
            (std::vector{Badge::none, Badge::live, Badge::next}));

  pb::OnAir fromPlaylist = take;
  // Index 0 is a real item: having the field set is what marks a take from a playlist, not its
  // value.
  fromPlaylist.set_item_index(0);
  EXPECT_EQ(queue.rowsWith(fromPlaylist), queue.rows);
  // A song with the show's id is another document, so the badges go.
  take.set_song(7);
  EXPECT_EQ(queue.rowsWith(take), queue.rows);
}

TEST(LibraryOnAir, CaptionsASongAndCoversTheVersesOfAReading) {
  pb::OnAir take;
  take.set_song(4);
  EXPECT_EQ(LibraryOnAir::songCaption(4, take), "On air");
  // The index counts from 0 and the caption from 1, so 2 reads as 3.
  take.set_slide_index(2);
  take.set_slide_count(5);
  EXPECT_EQ(LibraryOnAir::songCaption(4, take), "On air · 3 of 5");
  EXPECT_EQ(LibraryOnAir::songTake(take), (LibraryOnAir::SongTake{4, "On air · 3 of 5"}));
  pb::OnAir cue = take;
  cue.set_playlist(9);
  EXPECT_EQ(LibraryOnAir::songTake(cue), std::nullopt);

  pb::ScriptureRef& reading = *take.mutable_scripture();
  reading.set_translation("kjv");
  reading.set_book(43);
  reading.set_chapter(3);
  reading.set_from_verse(16);
  // Song id 0 must not match a take that holds a reading.
  EXPECT_EQ(LibraryOnAir::songCaption(0, take), std::nullopt);
  // An empty translation matches whichever is on air. Without a last verse the reading is verse 16
  // alone, and with 18 it takes in 17.
  EXPECT_TRUE(LibraryOnAir::covers(43, 3, 16, "", take));
  EXPECT_FALSE(LibraryOnAir::covers(43, 3, 17, "kjv", take));
  reading.set_to_verse(18);
  EXPECT_TRUE(LibraryOnAir::covers(43, 3, 17, "kjv", take));
  EXPECT_FALSE(LibraryOnAir::covers(43, 3, 17, "web", take));
}

}  // namespace
}  // namespace qlm
