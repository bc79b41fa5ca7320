
/*
 * Runs the preview panes and the queue's pictures against a real engine whose renders are replaced
 * by labelled images. A test opens a playlist or picks something, then waits for the label of the
 * expected document and slide to arrive. Because the width of each image is the running count of
 * renders, tests can also tell when a picture was drawn and whether anything was rendered in
 * between. Results land asynchronously, so positive checks poll with `eventually`, and checks that
 * nothing happened process the pending events first.
 */
#include <QBuffer>

#include "models/live/live_model.h"
#include "models/preview/preview_panes_model.h"
#include "models/preview/queue/preview_queue_pictures.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/models/model_test.h"

namespace qlm_test {
namespace {

using namespace qlm;

// The real engine, except that a render answers a picture which says what was asked for: its width
// counts the renders so far, and its text names the document and the slide.
class LabellingRenderer final : public CoreClient {
 public:
  explicit LabellingRenderer(CoreClient& engine) : engine_(engine) {}

  // Only renders are answered here. Everything else reaches the real engine, and so does a single
  // render while `isAbsent` is set.
  pb::Response call(const pb::Request& request) override {
    pb::Response response;
    response.set_status(pb::Response::QLM_OK);
    if (request.has_render_preview() && !isAbsent) {
      const auto& asked = request.render_preview();
      response.mutable_render_preview()->set_png(png(asked.document(), asked.slide_index()));
    } else if (request.has_render_previews()) {
      const auto& asked = request.render_previews();
      // Batches above the limit go to the real engine, so that a caller who fails to split its
      // request gets no labelled pictures.
      if (asked.slide_indices_size() > PreviewQueuePictures::batchLimit) return engine_.call(request);
      // One image for each index, in the order asked, since the receiver pairs them by position.
      for (const auto slide : asked.slide_indices())
        response.mutable_render_previews()->add_pngs(png(asked.document(), slide));
    } else {
      return engine_.call(request);
    }
    return response;
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return engine_.subscribeToEvents(context, std::move(handler));
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return engine_.rawHandle(); }

  // Atomic, because the queue's pictures are rendered on another thread while the test reads and
  // sets these.
  std::atomic<bool> isAbsent = false;
  std::atomic<int> renders = 0;

 private:
  std::string png(const pb::DocumentRef& document, std::uint32_t slide) {
    // The first image is 1 pixel wide, the second 2, and so on.
    QImage image(++renders, 1, QImage::Format_RGB32);
    image.fill(Qt::black);
    // An unset id reads as 0, so the sum is the id of whichever of playlist or song was asked for.
    // Slide 2 of playlist 5 reads "5/2". The text is stored in the PNG and survives decoding.
    image.setText("slide", qformat("{}/{}", document.playlist() + document.song(), slide));
    QBuffer bytes;
    image.save(&bytes, "PNG");
    return bytes.data().toStdString();
  }

  CoreClient& engine_;
};

class PreviewPanesTest : public ModelTest {
 protected:
  // The preview pane needs a size before it renders, as no view is there to give it one.
  PreviewPanesTest() {
    live.start();
    panes.start();
    panes.previewPane.resize({320, 180});
  }

  // A null image has no text, so this waits through an empty pane as well as through an older
  // picture.
  bool shows(std::uint64_t document, int slide) {
    return eventually(
        [&] { return panes.previewPane.image->text("slide") == qformat("{}/{}", document, slide); });
  }

  // Members are built in this order: the playlist needs the song's id, and the panes need the
  // renderer and the live model.
  std::uint64_t song = add_song(engine, sample_song("Amazing Grace", {"One", "Two", "Three"}));
  std::uint64_t sunday = add_playlist(engine, "Sunday", {song_item(song)});
  LabellingRenderer renderer{core};
  LiveModel live{core};
  PreviewPanesModel panes{renderer, live};
};

// Going live puts slide 0 on the wall, so the preview shows slide 1, and after one advance slide
// 2. A picked song then takes over from the cue.
TEST_F(PreviewPanesTest, FollowsTheNextSlideUntilSomethingIsPicked) {
  EXPECT_TRUE(panes.previewPane.showsEmptyNotice());
  ASSERT_TRUE(live.catalogue.openPlaylist(sunday));
  ASSERT_TRUE(live.transport.goLive().value());
  EXPECT_TRUE(shows(sunday, 1));
  EXPECT_EQ(panes.livePane.firstLine(), "One");
  // An advance goes straight from one picture to the next.
  int blanks = 0;
  // Declared after `blanks`, so it is destroyed first and ends the subscriptions before the
  // counter they write to is gone.
  const QObject watching;
  for (PreviewPaneModel* pane : {&panes.previewPane, &panes.livePane}) {
    pane->image.onChange(&watching, [&](const QImage& image) { blanks += image.isNull() ? 1 : 0; });
  }
  ASSERT_TRUE(core.ask<pb::NextRequest>());
  EXPECT_TRUE(shows(sunday, 2));
  EXPECT_TRUE(eventually([&] { return panes.livePane.firstLine() == "Two"; }));
  EXPECT_EQ(blanks, 0);

  panes.select(Preview::Song{song, "Amazing Grace"});
  // A new pick clears the old picture at once, unlike an advance.
  EXPECT_TRUE(panes.previewPane.image->isNull());
  EXPECT_TRUE(shows(song, 0));
}

// A pick that moves with the cue, as the queue's does, is asked for as the wall changes: the advance
// asks for that one picture and no second one for the same wall.
TEST_F(PreviewPanesTest, AnAdvanceThatMovesThePickAsksForOnePicture) {
  // One slide only, so the third advance from the start of the first song crosses into this item.
  const auto hymn = add_song(engine, sample_song("Be Thou My Vision", {"Alpha"}));
  const auto evening = add_playlist(engine, "Two songs", {song_item(song), song_item(hymn)});
  const QObject following;
  live.selectionFollowedLive.connect(
      &following, [&](int row) { panes.select(Preview::PlaylistSlide{{row, 0}, evening}); });
  ASSERT_TRUE(live.catalogue.openPlaylist(evening));
  ASSERT_TRUE(live.transport.goLive().value());
  // These two advances stay within the first song, and the count is read only once they have
  // reached the live state.
  for (int slide = 1; slide <= 2; ++slide) {
    ASSERT_TRUE(core.ask<pb::NextRequest>());
    ASSERT_TRUE(eventually([&] { return live.state.current() == LivePosition{0, slide}; }));
  }
  const std::uint64_t asked = panes.previewPane.askCount();
  ASSERT_TRUE(core.ask<pb::NextRequest>());
  ASSERT_TRUE(eventually([&] { return live.state.current() == LivePosition{1, 0}; }));
  // Waiting for the picture first lets the ask happen before it is counted.
  EXPECT_TRUE(shows(evening, 0));
  EXPECT_EQ(panes.previewPane.askCount(), asked + 1);
}

TEST_F(PreviewPanesTest, TheSameSlideIsDrawnAgainAfterWordsAndForAnotherPlaylist) {
  ASSERT_TRUE(live.catalogue.openPlaylist(sunday));
  const Preview::PlaylistSlide first{{0, 0}, sunday};
  panes.select(first);
  ASSERT_TRUE(shows(sunday, 0));
  panes.select(Preview::Words{"John 3:16"});
  // The pick equals the earlier one, yet it must be drawn anew because the words took its place.
  panes.select(first);
  EXPECT_TRUE(shows(sunday, 0));

  // The same song at the same position, so only the playlist's id tells the two pictures apart.
  const auto evening = add_playlist(engine, "Evening", {song_item(song)});
  ASSERT_TRUE(live.catalogue.openPlaylist(evening));
  EXPECT_TRUE(panes.previewPane.showsEmptyNotice());
  panes.select(Preview::PlaylistSlide{{0, 0}, evening});
  EXPECT_TRUE(shows(evening, 0));
}

TEST_F(PreviewPanesTest, AnAnswerForASlideNoLongerWantedIsDropped) {
  panes.select(Preview::Song{song, "Amazing Grace"});
  panes.select(Preview::Words{"John 3:16"});
  bool showedImage = false;
  // Width 1 marks the renderer's first image, the one asked for by the song that was dropped. It
  // must not appear, even briefly, while the later pick is loading.
  panes.previewPane.image.onChange(&live, [&](const QImage& image) { showedImage |= image.width() == 1; });
  ASSERT_TRUE(live.catalogue.openPlaylist(sunday));
  panes.select(Preview::PlaylistSlide{{0, 2}, sunday});
  EXPECT_TRUE(shows(sunday, 2));
  EXPECT_FALSE(showedImage);
}

TEST_F(PreviewPanesTest, WithoutARendererTheFirstLineStandsIn) {
  // Set before the pick, since picking is what asks for the render.
  renderer.isAbsent = true;
  panes.select(Preview::Song{song, "Amazing Grace", "One"});
  ASSERT_TRUE(eventually([&] { return panes.previewPane.showsFallbackNotice(); }));
  EXPECT_TRUE(panes.previewPane.unavailableText().endsWith("instead.\n\nOne"));
}

TEST_F(PreviewPanesTest, QueuePicturesComeInBatchesAndAreDrawnAgainOnlyWhenTheirSongChanges) {
  // More than one batch holds: 64 slides and then 6. A picture for the last slide shows that the
  // second batch landed in its place.
  constexpr int slides = 70;
  const auto longSong =
      add_song(engine, sample_song("Psalm 119", std::vector<std::string>(slides, "A line")));
  const auto playlist = add_playlist(engine, "Long", {song_item(longSong)});
  PreviewQueuePictures pictures(renderer);
  const auto openAndRetain = [&] {
    ASSERT_TRUE(live.playlist.loadResolvedPlaylist(playlist));
    pictures.retain(playlist, live.playlist.items());
  };
  const auto lastPicture = [&] { return pictures.picture(0, slides - 1); };

  openAndRetain();
  ASSERT_TRUE(
      eventually([&] { return lastPicture().text("slide") == qformat("{}/{}", playlist, slides - 1); }));
  // Loading again gives new nodes that look the same, and the change below names a show with the
  // song's id. Neither may render anything.
  openAndRetain();
  pictures.documentsChanged(pb::LibraryChanged::KIND_SHOW, {longSong});
  EXPECT_EQ(lastPicture().width(), slides);
  pictures.documentsChanged(pb::LibraryChanged::KIND_SONG, {longSong});
  // A width of 140 means that exactly 70 renders followed the first 70, so the two steps above
  // added none.
  EXPECT_TRUE(eventually([&] { return lastPicture().width() == 2 * slides; }));
}

TEST_F(PreviewPanesTest, HeldQueuePicturesAreKeptAndWhatChangedMeanwhileIsDrawnOnTheWayBack) {
  PreviewQueuePictures pictures(renderer);
  ASSERT_TRUE(live.playlist.loadResolvedPlaylist(sunday));
  const auto retain = [&] { pictures.retain(sunday, live.playlist.items()); };
  // The picture's width is the number of renders when it was drawn.
  const auto drawnAt = [&] { return pictures.picture(0, 2).width(); };
  // Slide 2 is the last of the song's three, so its width is also the total of renders so far,
  // which the checks below compare with `renders`.
  retain();
  ASSERT_TRUE(eventually([&] { return drawnAt() > 0; }));
  const int first = drawnAt();

  // Off screen and back, as across a mode switch: nothing is rendered again.
  pictures.hold();
  retain();
  // Delivers anything that has already landed, so that an unwanted redraw could show.
  QCoreApplication::processEvents();
  EXPECT_EQ(drawnAt(), first);
  EXPECT_EQ(renderer.renders, first);

  // A change while held is drawn when the queue shows again, and not before.
  pictures.hold();
  pictures.documentsChanged(pb::LibraryChanged::KIND_SONG, {song});
  QCoreApplication::processEvents();
  EXPECT_EQ(renderer.renders, first);
  retain();
  ASSERT_TRUE(eventually([&] { return drawnAt() > first; }));
  EXPECT_EQ(pictures.picture(0, 0).text("slide"), qformat("{}/0", sunday));
  const int second = renderer.renders;
  // A second round trip without a change shows that the redraw cleared the stale mark.
  pictures.hold();
  retain();
  QCoreApplication::processEvents();
  EXPECT_EQ(renderer.renders, second);
}

}  // namespace
}  // namespace qlm_test
