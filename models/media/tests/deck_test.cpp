/*
 * Covers the media deck, the scrubbing arithmetic and the media picker against a running engine.
 * The deck tests reload, filter, search and fire, then read the rows and the notice or placeholder
 * that explains the result. The picker tests record its callbacks in vectors, so that the order of
 * previews and the single use can be compared at the end.
 */
#include "models/media/media_picker_model.h"
#include "models/media/media_scrub.h"
#include "tests/support/models/media_test.h"
#include "tests/support/models/tampered_core.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using testing::ElementsAre;

// Sorted, so the expectations don't depend on the order in which the deck or picker lists its
// rows.
QString names(const std::vector<MediaRow>& rows) {
  QStringList listed;
  for (const auto& row : rows) listed << row.name;
  listed.sort();
  return listed.join(' ');
}

using MediaDeck = MediaTest;

TEST_F(MediaDeck, FiltersAndSearchesAndSaysWhyNothingShows) {
  deck.reload();
  EXPECT_EQ(deck.placeholder(), "No media in this library yet.");

  picture("sunrise.png");
  video("stream.mp4");
  deck.reload();
  EXPECT_EQ(names(deck.rows()), "stream.mp4 sunrise.png");
  EXPECT_EQ(deck.placeholder(), "");
  deck.setFilter(MediaDeckFilter::videos);
  EXPECT_EQ(names(deck.rows()), "stream.mp4");
  deck.setFilter(MediaDeckFilter::audio);
  EXPECT_EQ(deck.placeholder(), "No media of this kind. Try another filter.");
  // The placeholder quotes the query without its surrounding spaces and line break.
  deck.setQuery("  zebra\n");
  EXPECT_EQ(deck.placeholder(), "No media matches “zebra”.");

  const auto imported = picture("harvest.png", "blue");
  // The deck still has the audio filter and the query “zebra”, either of which would hide the new
  // picture; showing an import must drop both.
  EXPECT_TRUE(deck.showImported({{imported}, "One failed."}));
  EXPECT_EQ(deck.query(), "");
  EXPECT_EQ(deck.filter(), MediaDeckFilter::all);
  EXPECT_EQ(deck.notice(), "One failed.");
}

TEST_F(MediaDeck, KeepsWhatItShowsWhenTheEngineAnswersSomethingElse) {
  picture("sunrise.png");
  // Stands between this deck and the real engine, so one answer can be replaced after a good first
  // reload.
  TamperedCore client{core};
  MediaDeckModel misled{client};
  misled.reload();
  // Gives the response another payload than the list that was asked for. The deck must say so and
  // keep the rows it had.
  client.setTamper([](const pb::Request&, pb::Response& response) { response.mutable_import_media(); });
  misled.reload();
  EXPECT_EQ(misled.notice(), "Core answered something other than a media list.");
  EXPECT_EQ(names(misled.rows()), "sunrise.png");
}

TEST_F(MediaDeck, FiresOnlyWhatCanPlayAndCountsTheRest) {
  const auto good = picture("sunrise.png");
  const auto broken = damagedVideo("broken.mkv");
  // Both files are hashed before the check, so neither is still being taken in when the deck is
  // read.
  waitUntilHashed({good, broken});
  checkVideos();
  deck.reload();
  EXPECT_EQ(deck.chipLabel(deck.chips().back()), "⚠ 1");

  EXPECT_FALSE(deck.fire(broken));
  EXPECT_EQ(deck.notice(), "“broken.mkv” cannot go on air: can't play.");
  EXPECT_EQ(toastText(), "broken.mkv can't play on this computer");
  // An id that the catalogue doesn't hold is refused with its own notice, apart from a file that
  // can't play.
  EXPECT_FALSE(deck.fire(999));
  EXPECT_EQ(deck.notice(), "That file is not in this catalogue.");
  EXPECT_TRUE(deck.fire(good));
  // A fire that succeeds clears the notice left by the refusals before it.
  EXPECT_EQ(deck.notice(), std::nullopt);
  EXPECT_TRUE(
      eventually([&] { return std::ranges::any_of(live.state.layers(), &LiveLayerSnapshot::isActive); }));

  deck.setFilter(MediaDeckFilter::attention);
  EXPECT_EQ(names(deck.rows()), "broken.mkv");
  // No damaged file matches “sunrise”, so the attention chip disappears, and the deck falls back
  // to all media instead of keeping a filter that has no chip.
  deck.setQuery("sunrise");
  EXPECT_EQ(deck.filter(), MediaDeckFilter::all) << "its chip has gone";
}

TEST(MediaScrubbing, ShowsTheMiddleOfTheBucketUnderThePointer) {
  // Over 120 s a bucket is 6 s wide and its middle lies 3 s in. So 0.0499 stays in the first
  // bucket at 3 s, 0.05 opens the second at 9 s, and 1.0 belongs to the last at 117 s. A fraction
  // below 0 counts as the first bucket.
  for (const auto& [fraction, frameNs] :
       {std::pair(-1.0, 3000_ms), {0.0499, 3000_ms}, {0.05, 9000_ms}, {0.5, 63'000_ms}, {1.0, 117'000_ms}}) {
    EXPECT_EQ(MediaScrub::frameTimeNs(MediaScrub::bucket(fraction), 120'000_ms), frameNs) << fraction;
  }
  // The badge gives the exact place and not the middle of the bucket: 0.35 of 120 s is 42 s.
  EXPECT_EQ(MediaScrub::badge(0.35, 120'000_ms), "0:42 / 2:00");
  // A file of zero length yields 0, where a plain division would have no result.
  EXPECT_EQ(MediaScrub::fraction(5, 0), 0);
}

class MediaPicker : public MediaTest {
 protected:
  // Makes a fresh picker for images and videos. The callbacks write to members of the fixture,
  // which therefore has to live as long as the picker.
  MediaPickerModel& open(std::uint64_t committed = 0) {
    picker.emplace(core, MediaPickerModel::Options{
                             .kinds = {pb::MediaItem::MEDIA_KIND_IMAGE, pb::MediaItem::MEDIA_KIND_VIDEO},
                             .committed = committed,
                             .preview = [this](auto media) { previews.push_back(media); },
                             .workQueue = &imports,
                             .onWall = [this] { return isOnWall; },
                             .onUse = [this](const MediaPick& pick) { return picks.push_back(pick), true; }});
    picker->reload();
    return *picker;
  }

  std::vector<std::optional<std::uint64_t>> previews;
  std::vector<MediaPick> picks;
  bool isOnWall = false;
  std::optional<MediaPickerModel> picker;
  WorkQueue imports{"test-import"};
};

TEST_F(MediaPicker, PreviewsASelectionUntilItIsUsedOnce) {
  const auto current = picture("sunrise.png");
  const auto other = video("stream.mp4");
  const auto unwanted = sound("bell.wav");
  auto& model = open(current);
  EXPECT_THAT(model.tabs(), ElementsAre(MediaPickerTab::all, MediaPickerTab::images, MediaPickerTab::videos));
  // A sound isn't among the kinds this picker takes, so it can't be selected even by its id.
  EXPECT_FALSE(model.select(unwanted));
  EXPECT_FALSE(model.use()) << "the slot has that file already";

  // Going back to the committed file previews nothing, since the slot shows it already. That is
  // the nullopt between the two previews of the video.
  model.select(other);
  model.select(current);
  model.select(other);
  // A selection that the current tab hides can't be used; it is kept, and returning to the videos
  // makes it usable again.
  model.setTab(MediaPickerTab::images);
  EXPECT_FALSE(model.canUse()) << "the selection is out of sight";
  model.setTab(MediaPickerTab::videos);
  EXPECT_TRUE(model.use());
  EXPECT_FALSE(model.use());
  model.cancel();
  // Just one nullopt closes the list, although both a use and a cancel came after the last
  // selection.
  EXPECT_THAT(previews, ElementsAre(other, std::nullopt, other, std::nullopt));
  EXPECT_THAT(picks, ElementsAre(MediaPick{other, pb::MediaItem::MEDIA_KIND_VIDEO}));
}

TEST_F(MediaPicker, ImportsWhatThePlaceAcceptsAndSelectsIt) {
  auto& model = open();
  model.setQuery("hymn");
  EXPECT_EQ(model.emptyMessage(), "Nothing matches “hymn”");
  const auto photo = qlm_test::make_picture(engine.folder() / "photo.JPG");
  // The text file is of no accepted kind and is dropped at once, which leaves two pending. The
  // missing picture has a fitting name and fails only during the import. The upper-case extension
  // must count as a picture.
  const QStringList dropped{fromPath(photo), "/nowhere/notes.txt", "/nowhere/gone.png"};

  // While the picker's place is on the wall a drop is refused; the same drop works afterwards.
  isOnWall = true;
  EXPECT_FALSE(model.importDropped(dropped));
  isOnWall = false;
  ASSERT_TRUE(model.importDropped(dropped));
  EXPECT_EQ(model.pending->size(), 2U);
  ASSERT_TRUE(eventually([&] { return model.pending->empty(); }));
  EXPECT_EQ(model.notice(), "Couldn't import gone.png (the file isn't there).");
  // The photo is listed although the query was “hymn”, so the import must have lifted the query.
  EXPECT_EQ(names(model.rows()), "photo.JPG");
  EXPECT_TRUE(model.canUse());

  const auto selected = model.selected();
  ASSERT_TRUE(model.importFiles({fromPath(qlm_test::make_picture(engine.folder() / "late.png", "blue"))}));
  // Cancelled while the import is still under way: its answer empties the pending list but must
  // not move the selection.
  model.cancel();
  ASSERT_TRUE(eventually([&] { return model.pending->empty(); }));
  EXPECT_EQ(model.selected(), selected) << "an answer after Cancel changes nothing else";
}

}  // namespace
}  // namespace qlm
