/*
 * Drives the launched app through its preview pane and queue, with a sample playlist in a fresh
 * engine. The tests click by widget id and then check both what the widgets say and what the live
 * and queue models hold. Results that arrive later, such as rendered pictures or a new live
 * position, are waited for rather than read at once. Together they cover clicking and taking
 * cards, which source fills the queue, the forgetting of documents, media playback and the memory
 * held by card pictures.
 */
#include <malloc.h>

#include <QPixmapCache>

#include "models/live/live_model.h"
#include "models/preview/queue/preview_queue_model.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_service.h"

namespace qlm_test {
namespace {

using namespace qlm;

class PreviewConsole : public AppTest {
 protected:
  // The values are positions in the sample playlist. They go into the row ids and into the calls
  // that look up an item, so the order must match what add_sample_service creates.
  enum Row { notices, holy, grace, psalm, picture, sermon, video };

  // The Bibles and the playlist are put into the engine before the app launches. The playlist is
  // then opened, but no row is selected, so a test starts with an empty queue.
  void SetUp() override {
    install_bibles(engine);
    sample = add_sample_service(engine);
    launch();
    ASSERT_TRUE(live().catalogue.openPlaylist(sample.playlist));
  }

  PreviewQueueModel& queue() const { return *app().models.previewQueue; }
  const PreviewPaneModel& pane() const { return queue().panes.previewPane; }
  void select(Row row) { ui.click(qformat("console-playlist-item-{}", int(row))); }
  // Going live takes a moment, so this waits for the position instead of comparing once.
  bool isAt(int item, int slide) {
    return ui.waitUntil([&] { return live().state.current() == LivePosition{item, slide}; });
  }

  SampleService sample;
};

TEST_F(PreviewConsole, ACardPreviewsOnAClickGoesLiveOnADoubleClickAndAdvancesWhenItIsNext) {
  EXPECT_TRUE(ui.exists("queue-empty"));
  EXPECT_TRUE(ui.exists("preview-notice"));
  select(holy);
  EXPECT_TRUE(ui.waitFor("preview-picture"));
  EXPECT_TRUE(ui.text("queue-caption").startsWith("Preview Queue · Holy, Holy, Holy · "));

  const QString secondLine = live().playlist.item(holy)->slides[1].firstLine;
  ui.click("queue-card-1");
  EXPECT_TRUE(ui.isSelected("queue-card-1"));
  EXPECT_TRUE(ui.waitUntil([&] { return pane().firstLine() == secondLine && pane().showsImage(); }));
  // A single click moves the preview but puts nothing on the wall.
  EXPECT_FALSE(live().state.isServiceOnWall());

  ui.doubleClick("queue-card-0");
  ASSERT_TRUE(isAt(holy, 0));
  EXPECT_EQ(ui.value("queue-card-0"), "LIVE");
  EXPECT_EQ(ui.value("queue-card-1"), "NEXT");
  // Card 1 is marked as next by now, so a single click takes it live, where the same click earlier
  // only previewed it.
  ui.click("queue-card-1");
  EXPECT_TRUE(isAt(holy, 1));
  // Waits for the following song's first picture, which the closing tile shows, so that the
  // screenshot has it.
  EXPECT_TRUE(
      ui.waitUntil([&] { return !queue().pictures.picture(grace, 0).isNull() && pane().showsImage(); }));
  ui.screenshot("queue-song");

  EXPECT_EQ(ui.text("queue-then"), "→ Then Amazing Grace");
  // Opening the closing tile selects that item's row, and the preview moves to it.
  ui.doubleClick("queue-then");
  EXPECT_EQ(live().selection.selectedRows(), RowSet{grace});
  EXPECT_EQ(pane().itemTitle(), "Amazing Grace");
}

// The queue's pictures are drawn anew as the operator moves between songs. The cards keep the scaled
// pictures they show, where the shared cache would keep one for every card ever drawn until it filled.
TEST_F(PreviewConsole, TheQueueLeavesNoCardPicturesInTheSharedCache) {
  select(holy);
  ASSERT_TRUE(ui.waitUntil([&] { return !queue().pictures.picture(holy, 1).isNull(); }));
  (void)ui.screenshot("queue-first");
  // Empties the cache after the first paint, so that what is found at the end was added by the
  // visits.
  QPixmapCache::clear();
  // Alternates between the two songs, starting with the one not selected. Each visit waits for a
  // rendered picture and then takes a screenshot, so that the cards are painted with it.
  for (int visit = 0; visit < 24; ++visit) {
    const Row song = visit % 2 == 0 ? grace : holy;
    select(song);
    ASSERT_TRUE(ui.waitUntil([&] { return !queue().pictures.picture(song, 1).isNull(); }));
    (void)ui.screenshot("queue");
  }
  // Bytes in use on the heap. They are made a double because the count is unsigned, and a
  // difference below zero would wrap round.
  const auto heapBytes = [] { return static_cast<double>(mallinfo2().uordblks); };
  // What the shared cache took meanwhile is what emptying it gives back: 2.5 MB when the cards'
  // pictures went there.
  const double held = heapBytes();
  QPixmapCache::clear();
  // The limit of 1 MB lies well under the 2.5 MB noted above, and leaves room for other pictures
  // in the cache.
  EXPECT_LT(held - heapBytes(), 1e6);
}

TEST_F(PreviewConsole, GoingLiveWithNothingSelectedQueuesWhatAnAdvanceFires) {
  EXPECT_TRUE(ui.exists("queue-empty"));
  // With no row selected, going live starts at the first slide of the first item, and the queue
  // fills from what is on air.
  ui.click("console-go-live");
  ASSERT_TRUE(isAt(notices, 0));
  EXPECT_TRUE(ui.waitUntil([&] { return ui.value("queue-card-0") == "LIVE"; }));
  EXPECT_EQ(ui.value("queue-card-1"), "NEXT");
  EXPECT_FALSE(ui.exists("queue-empty"));
  ui.click("console-next");
  EXPECT_TRUE(isAt(notices, 1));
  EXPECT_TRUE(ui.waitUntil([&] { return ui.value("queue-card-1") == "LIVE"; }));
}

TEST_F(PreviewConsole, WithNothingSelectedTheItemOnAirOutranksAVerseLeftInTheDeck) {
  // One verse, with card 0 as the selected one. Setting the model directly stands for a verse
  // chosen in the deck.
  queue().scriptureQueue = {{{.label = "Psalms 23:1 KJV", .body = "The LORD is my shepherd", .itemIndex = 0}},
                            0};
  EXPECT_TRUE(ui.waitForText("queue-card-0", "Psalms 23:1 KJV")) << "nothing on air: the deck stands in";

  ui.click("console-go-live");
  ASSERT_TRUE(isAt(notices, 0));
  // Clears the rows so that the item on air has to win by itself, without help from a selection.
  live().selection.select({});
  EXPECT_TRUE(ui.waitUntil([&] { return ui.value("queue-card-0") == "LIVE"; }));
  EXPECT_NE(ui.text("queue-card-0"), "Psalms 23:1 KJV");
}

TEST_F(PreviewConsole, ASongThatGoesIsNeitherQueuedNorPreviewedAnyMore) {
  const PlaylistMember song{PlaylistMember::Kind::song, sample.be_thou_my_vision};
  // Two blank slides, so the presence of card 1 shows that the song is queued.
  queue().libraryQueue = LibraryQueue::song(song.id, "Be Thou My Vision", {{}, {}});
  queue().panes.select(Preview::Song{.id = song.id, .title = "Be Thou My Vision"});
  EXPECT_TRUE(ui.waitUntil([&] { return ui.exists("queue-card-1"); }));

  // The same number under another kind must not match. A document is known by its kind and its
  // number together.
  queue().forgetDocument({PlaylistMember::Kind::show, song.id});
  EXPECT_TRUE(queue().libraryQueue().has_value()) << "another document of the same number stays";
  queue().forgetDocument(song);
  EXPECT_FALSE(queue().libraryQueue().has_value());
  // The preview of the song is dropped as well, and the pane goes back to showing the next slide.
  EXPECT_TRUE(std::holds_alternative<Preview::NextSlide>(queue().panes.selection()));
  EXPECT_TRUE(ui.waitUntil([&] { return !ui.exists("queue-card-1"); }));
}

TEST_F(PreviewConsole, MediaShowsItsPictureAndOnlyAVideoGetsThePlayer) {
  select(picture);
  EXPECT_TRUE(ui.waitFor("preview-picture"));
  EXPECT_EQ(ui.text("queue-card-0"), "sunrise");
  // A still picture must not bring up the player's controls.
  EXPECT_FALSE(ui.exists("preview-quiet-play"));

  select(video);
  EXPECT_TRUE(ui.waitFor("preview-quiet-play"));
  // The badge follows the item as it is edited, without another click on its row.
  EXPECT_TRUE(ui.text("preview-quiet-badge").endsWith("■")) << utf8(ui.text("preview-quiet-badge"));
  // Edits the item in place. The badge's last sign should turn from stop to loop while the row
  // stays selected.
  ASSERT_TRUE(live().editor.editMedia(video, sample.video, "Loop", [](pb::PlaylistItem::MediaItemRef& media) {
    media.set_end(pb::PlaylistItem::MediaItemRef::END_ACTION_LOOP);
  }));
  EXPECT_TRUE(ui.waitUntil([&] { return ui.text("preview-quiet-badge").endsWith("↻"); }))
      << utf8(ui.text("preview-quiet-badge"));
  ui.doubleClick("queue-card-0");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.value("queue-card-0") == "LIVE" && pane().showsImage(); }));
  ui.screenshot("queue-video");

  // An unset placeholder has no media, so the player has to go and the pane shows words in its
  // place.
  select(sermon);
  EXPECT_TRUE(ui.waitForGone("preview-quiet-play"));
  EXPECT_EQ(ui.text("queue-card-0"), "Sermon · Not set");
  EXPECT_TRUE(ui.exists("preview-words"));
  ui.screenshot("queue-placeholder");
}

TEST_F(PreviewConsole, ALibraryPickOutranksVersesAndARowTakesTheQueueBack) {
  std::optional<int> takenVerse;
  queue().onTakeVerse = [&](int row) { takenVerse = row; };
  queue().scriptureQueue = {{{.label = "John 3:16", .body = "For God so loved", .itemIndex = 15}}, 0};
  ui.doubleClick("queue-card-0");
  // The verse is reported by the row's itemIndex, 15, and not by the card's position, which is 0.
  EXPECT_EQ(takenVerse, 15);

  // The verses are still set at this point, so card 1 can exist only if the library's song has
  // taken over the queue.
  queue().libraryQueue = LibraryQueue::song(sample.be_thou_my_vision, "Be Thou My Vision", {{}, {}});
  ui.doubleClick("queue-card-1");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.value("queue-card-1") == "LIVE"; }));

  select(sermon);
  EXPECT_TRUE(ui.waitForText("queue-card-0", "Sermon · Not set"));
  // The verses were never cleared, so noting a new scripture pick is enough to bring them back in
  // front of the selected row.
  queue().noteScripturePicked();
  EXPECT_TRUE(ui.waitForText("queue-card-0", "John 3:16"));
}

}  // namespace
}  // namespace qlm_test
