// Preparing a service in the whole application: the navigator, the start surface and the live chip.
#include <malloc.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmapCache>

#include "app/library/dock/companion_dock_controller.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/live/live_model.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace qlm {
namespace {

using qlm_test::labelled;

// A test starts the application itself, through prepare() or prepareSampleService(). The has...
// helpers then wait for the models to reach a state instead of reading them once, because edits
// show up in the slides and rows some time after the input.
class Preparing : public qlm_test::AppTest {
 protected:
  // This runs before any test calls launch(), so the application starts with the bibles already in
  // the engine. References such as "ps 46:1-3" need them.
  Preparing() { install_bibles(engine); }

  void prepare() {
    launch();
    ui.click("mode-prepare");
  }

  // The sample enters the engine before the launch, and its playlist is opened once the
  // application runs. The returned ids let a test name the sample's songs and pictures.
  qlm_test::SampleService prepareSampleService() {
    const auto sample = add_sample_service(engine);
    prepare();
    live().catalogue.openPlaylist(sample.playlist).value();
    return sample;
  }

  // The count is part of the condition because all_of holds for an empty list: a filmstrip without
  // slides would otherwise pass as drawn. The large picture of the current slide must be there
  // too.
  bool hasDrawnSlides(std::size_t count) {
    const FilmstripModel& film = *app().models.canvas;
    const auto isDrawn = [](const SongPreviewThumb& thumb) { return !thumb.picture.isNull(); };
    return ui.waitUntil([&] {
      return film.thumbs->size() == count && std::ranges::all_of(film.thumbs(), isDrawn) &&
             !film.currentPicture->isNull();
    });
  }

  bool hasRows(int count) {
    return ui.waitUntil([&] { return live().playlist.rowCount() == count; });
  }
};

TEST_F(Preparing, ATypedTitleBecomesASongWhoseSlidesFollowTheWords) {
  prepare();
  ui.fill("editor-empty-ask", "Doxology").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitForText("song-editor-title", "Doxology"));
  ui.click("song-editor-words").type("Praise God");
  ASSERT_TRUE(hasDrawnSlides(1));
  // Images compare by their pixels, so the wait below ends when the slide looks different, not
  // when an equal picture is drawn again.
  const QImage before = app().models.canvas->currentPicture();
  ui.type(", from whom");
  EXPECT_TRUE(ui.waitUntil([&] { return app().models.canvas->currentPicture() != before; }));

  // Trashing the open song must empty both the editor and the canvas beside it.
  ui.click("editor-page-menu").click("library-song-trash");
  ASSERT_TRUE(ui.waitFor("editor-empty"));
  EXPECT_TRUE(ui.exists("prepare-canvas-empty"));
}

// Each edit of the words draws the slides' thumbnails anew. The filmstrip keeps the scaled pictures
// of those it shows, where the shared cache would keep one for every edit until it filled.
TEST_F(Preparing, EditingTheWordsAgainAndAgainLeavesNoThumbnailsInTheSharedCache) {
  constexpr int edits = 30;
  prepare();
  ui.fill("editor-empty-ask", "Doxology").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitForText("song-editor-title", "Doxology"));
  ui.click("song-editor-words").type("Praise God");
  ASSERT_TRUE(hasDrawnSlides(1));
  const FilmstripModel& film = *app().models.canvas;
  // A redrawn picture has a new key even when it looks the same as the last. Reading the front is
  // allowed because hasDrawnSlides(1) has shown that there is one.
  const auto thumbKey = [&] { return film.thumbs->front().picture.cacheKey(); };
  (void)ui.screenshot("filmstrip-first");
  // Drops what the launch and the first drawing cached, so that only the edits below count.
  QPixmapCache::clear();
  for (int edit = 0; edit < edits; ++edit) {
    const qint64 shown = thumbKey();
    // Even turns add a mark and odd turns remove it, so the words swap between "Praise God!" and
    // "Praise God" and the song keeps its single slide.
    edit % 2 == 0 ? ui.type("!") : ui.press(Qt::Key_Backspace);
    // Waiting on each turn gives every edit a thumbnail of its own; edits made faster could be
    // drawn together and cache less.
    ASSERT_TRUE(ui.waitUntil([&] { return thumbKey() != shown && !film.thumbs->front().picture.isNull(); }));
    (void)ui.screenshot("filmstrip");
  }
  // What the shared cache took meanwhile is what emptying it gives back: 2.5 MB when it kept the
  // thumbnail of every edit.
  const auto heapBytes = [] { return static_cast<double>(mallinfo2().uordblks); };
  const double held = heapBytes();
  QPixmapCache::clear();
  // At 2.5 MB for 30 edits a thumbnail takes about 83 kB, so the limit of 1 MB would be passed
  // after some twelve kept thumbnails.
  EXPECT_LT(held - heapBytes(), 1e6);
}

TEST_F(Preparing, APastedSheetBecomesASongWithAFilmstrip) {
  prepare();
  // The sheet has four headed blocks and so must give four slides, the repeated chorus counting
  // again. It also carries Windows line ends and a line of chords.
  QGuiApplication::clipboard()->setText(
      "Verse 1\r\nG      C\r\nWhen peace like a river\r\n\r\nChorus\r\nIt is well\r\n\r\n"
      "Verse 2\r\nMy sin, oh the bliss\r\n\r\nChorus\r\nIt is well\r\n");
  ui.click("editor-empty-ask").press(Qt::CTRL | Qt::Key_V);
  ASSERT_TRUE(hasDrawnSlides(4));
  // The click puts the filmstrip on slide 2, and the arrow key must move on from there to slide 3.
  ui.click("film-slide-2").press(Qt::Key_Right);
  EXPECT_EQ(ui.text("prepare-canvas-preview-caption"), "Slide 3 of 4 · Verse 2");
  ASSERT_TRUE(hasDrawnSlides(4));
  ui.screenshot("pasted-song");

  ui.press(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
  EXPECT_EQ(ui.text("prepare-canvas-preview-role"), "Stage");
  ui.doubleClick("film-slide-1");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.hasKeyboard("song-editor-words"); }));
}

TEST_F(Preparing, APlaceholderIsFilledFromItsPage) {
  const auto sample = prepareSampleService();
  ui.scroll("editor-empty", 10).click(labelled("“Sermon” is still a placeholder"));
  ui.click(labelled("Use Be Thou My Vision"));
  EXPECT_TRUE(ui.waitForText("song-editor-title", "Be Thou My Vision"));
  // The song goes into the row that is already there, so the placeholder is filled in place.
  EXPECT_TRUE(ui.waitUntil([&] { return live().playlist.item(5)->songId == sample.be_thou_my_vision; }));
  EXPECT_TRUE(ui.waitForText("editor-page-add", "In Sunday Morning"));
  EXPECT_TRUE(hasDrawnSlides(2));
}

TEST_F(Preparing, AReferenceInTheAskFieldOpensAsAPassage) {
  prepare();
  // Nothing is clicked here: the ask field must take the keyboard by itself, and typing before it
  // has would go elsewhere.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.hasKeyboard("editor-empty-ask"); }));
  ui.screenshot("first-run-editor");
  ui.type("ps 46:1-3").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitForText("editor-page-kind", "Passage"));
  EXPECT_TRUE(ui.waitFor("film-slide-1"));
  EXPECT_TRUE(ui.exists("prepare-canvas-theme-name"));
  EXPECT_FALSE(ui.isEnabled("role-tab-stage"));
  // The reference was typed in the ask field and must not turn up in the dock's search as well.
  EXPECT_EQ(app().panes.dock->search.text(), "");
  // The expected count is the filmstrip's own, so this waits for the pictures and leaves open how
  // many slides the passage makes.
  EXPECT_TRUE(hasDrawnSlides(app().models.canvas->thumbs->size()));
  ui.screenshot("passage");
}

TEST_F(Preparing, TheDockAddsToThePlaylistWhereTheConsoleWouldGoOnAir) {
  const auto sample = prepareSampleService();
  const int rows = live().playlist.rowCount();
  live().selection.select({0});
  ui.click("companion-dock-pill-media").doubleClick(qformat("media-tile-{}", sample.picture));
  ASSERT_TRUE(hasRows(rows + 1));
  EXPECT_EQ(ui.text("editor-page-kind"), "Picture");

  ui.click("companion-dock-pill-scripture").fill("companion-dock-search", "jn 3:16").press(Qt::Key_Return);
  // Counted from the rows at the start, so it covers both the picture and the passage.
  ASSERT_TRUE(hasRows(rows + 2));
  // The same gestures would go on air in the console; here they must leave the wall alone.
  EXPECT_FALSE(live().state.isServiceOnWall());
  ui.screenshot("navigator");
}

TEST_F(Preparing, EachModeKeepsItsOwnDeckAndOnlyTheEditorHasTheAddMenu) {
  prepareSampleService();
  // The dock is left on the shows deck in the editor, and the live mode must still come up with
  // its own deck, the songs.
  ui.click("companion-dock-pill-shows").click("mode-live");
  EXPECT_EQ(app().panes.dock->deck(), DockDeck::songs);
  EXPECT_FALSE(ui.exists("prepare-navigator-add"));
  EXPECT_FALSE(ui::textHasKeyboard()) << "the hidden ask field must not keep the live keys";

  ui.click("mode-prepare");
  EXPECT_EQ(app().panes.dock->deck(), DockDeck::shows);
  // The shortcut opens the add menu, whose passage item must turn the dock to scripture and put
  // the keyboard in its search.
  ui.click("prepare-canvas-title").press(Qt::CTRL | Qt::SHIFT | Qt::Key_A).click("service-list-add-passage");
  EXPECT_EQ(app().panes.dock->deck(), DockDeck::scripture);
  EXPECT_TRUE(ui.hasKeyboard("companion-dock-search"));
}

TEST_F(Preparing, AddingMediaFromTheStartSurfaceOpensItsPage) {
  const qlm_test::TempDir folder;
  const QString picture = fromPath(qlm_test::make_picture(folder.path() / "hills.png"));
  prepare();
  ui.click("editor-empty-act-3").chooseFile(picture);
  EXPECT_TRUE(ui.waitForText("editor-page-kind", "Picture"));
  EXPECT_TRUE(ui.exists("prepare-canvas-media"));
}

TEST_F(Preparing, TheLiveChipShowsAPlayingVideoOnlyInTheEditor) {
  prepareSampleService();
  // Checked first, so that the chip seen later can only come from going live.
  EXPECT_FALSE(ui.exists("title-bar-live-chip"));
  live().selection.select({6});
  live().transport.goLive().value().value();
  ASSERT_TRUE(ui.waitFor("title-bar-live-chip"));
  EXPECT_TRUE(ui.text("title-bar-live-chip").startsWith("LIVE"));
  ui.screenshot("live-chip");
  ui.click("mode-live");
  EXPECT_FALSE(ui.exists("title-bar-live-chip"));
}

TEST_F(Preparing, AToastFloatsCentredJustUnderTheTopOfTheRegions) {
  const auto sample = prepareSampleService();
  const QString song = qlm::qformat("library-song-{}", sample.be_thou_my_vision);
  ui.click(song);
  ASSERT_TRUE(ui.waitForText("prepare-editor-origin", "From Songs"));
  // The add button is looked for inside this song's row, which is hovered first.
  ui.hover(song).click(qlm_test::Target("library-song-add").inside(song));
  ASSERT_TRUE(ui.waitFor("toast"));
  ui.screenshot("prepare-toast");
  const QRect toast = ui.rect("toast");
  EXPECT_EQ(toast.top(), ui.rect("navigator").top() + 8);
  // The centre of a QRect is a whole number: a toast 200 wide from x = 620 ends at 819 and has its
  // centre at 719, hence the tolerance of 1.
  EXPECT_NEAR(toast.center().x(), 720, 1);
}

}  // namespace
}  // namespace qlm
