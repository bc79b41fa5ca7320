// The dock, the trash and the copied-library banner, in the whole application.

#include "app/shell/application.h"
#include "app/shell/selection/selection_follower.h"
#include "models/assistant/delete_controls.h"
#include "models/client/core.h"
#include "models/library/folder/rescan_model.h"
#include "models/library/library_view_model.h"
#include "models/live/live_model.h"
#include "models/preview/queue/preview_queue_model.h"
#include "models/show/show_picker_model.h"
#include "models/show/show_thumbnails.h"
#include "models/song/song_picker_model.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using namespace qlm_test;

// A card's id is made from the song's number, so it stays the same when the song is renamed and
// can be waited for while the card is absent.
QString card(std::uint64_t song) { return qformat("library-song-{}", song); }

class LibraryAppTest : public AppTest {
 protected:
  // The Bibles and the service are put in place before the launch, and the playlist can be opened
  // only after it. A failed ASSERT_TRUE returns from this helper alone, which has to return void
  // for that macro to compile.
  void launchWithService() {
    install_bibles(engine);
    sample = add_sample_service(engine);
    launch();
    ASSERT_TRUE(live().catalogue.openPlaylist(sample.playlist));
  }

  // Polls until the count matches, because an edit made through the window may reach the playlist
  // model later. False means the wait ran out.
  [[nodiscard]] bool hasRows(int count) {
    return ui.waitUntil([&] { return live().playlist.rowCount() == count; });
  }
  // Waits for something to be on air, so a false result costs the whole wait. A test that expects
  // a clear screen waits for that itself.
  [[nodiscard]] bool isOnAir() {
    return ui.waitUntil([&] { return live().state.onAir->has_value(); });
  }

  SampleService sample;
};

TEST_F(LibraryAppTest, SearchesPreviewsAndFiresASongFromTheKeyboard) {
  launchWithService();
  const QString song = card(sample.be_thou_my_vision);
  ui.click("companion-dock-search").type("visoin");
  // For the misspelt word only the departure of the other card is checked. The selection below is
  // made with the word spelt correctly.
  EXPECT_TRUE(ui.waitForGone(card(sample.amazing_grace)));
  ui.fill("companion-dock-search", "vision").press(Qt::Key_Down);
  EXPECT_TRUE(ui.isSelected(song));
  EXPECT_TRUE(ui.value("library-song-detail").startsWith("V1"));
  EXPECT_EQ(app().models.previewQueue->shown->source, PreviewQueueModel::Source::library);
  ui.screenshot("library-search");

  ui.press(Qt::Key_Return);
  ASSERT_TRUE(isOnAir());
  // The first Escape ends the search: the other card returns while the field keeps the keyboard.
  // The second gives up the keyboard. Neither may take the song off the air.
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitFor(card(sample.amazing_grace)));
  EXPECT_TRUE(ui.hasKeyboard("companion-dock-search"));
  ui.press(Qt::Key_Escape);
  EXPECT_FALSE(ui.hasKeyboard("companion-dock-search"));
  EXPECT_TRUE(live().state.onAir());
  ui.screenshot("library-on-air");
}

TEST_F(LibraryAppTest, AddsByButtonDragAndMenu) {
  launchWithService();
  const QString song = card(sample.be_thou_my_vision);
  // The add button's id carries no song number, so `inside(song)` is what ties the click to this
  // card.
  ui.hover(song).click(Target("library-song-add").inside(song));
  // The sample service has eight rows, so an added song makes nine and stands last, at index 8.
  ASSERT_TRUE(hasRows(9));
  EXPECT_EQ(live().playlist.item(8)->songId, sample.be_thou_my_vision);
  EXPECT_TRUE(ui.waitFor(Target("library-added-mark").inside(song)));
  // The drop point is halfway across row 1 and a tenth of the way down it, which inserts before
  // that row. The dropped song takes index 1 and the row that was there moves to 2.
  ui.drag(song, Target("console-playlist-item-1").at(0.5, 0.1));
  ASSERT_TRUE(hasRows(10));
  EXPECT_EQ(live().playlist.item(1)->songId, sample.be_thou_my_vision);

  ui.click("companion-dock-pill-shows")
      .drag("shows-deck-show-row-0", Target("console-playlist-item-1").at(0.5, 0.1));
  ASSERT_TRUE(hasRows(11));
  // The same drop point again gives the new item index 1, this time a show, so it is checked by
  // `showId` and not by `songId`.
  EXPECT_EQ(live().playlist.item(1)->showId, sample.notices);
  ui.screenshot("library-shows");
  ui.doubleClick("shows-deck-slide-row-2");
  EXPECT_TRUE(isOnAir());

  ui.click("companion-dock-pill-media").rightClick(qformat("media-tile-{}", sample.picture));
  ui.screenshot("library-media");
  ui.click("library-menu-add-to-playlist");
  EXPECT_TRUE(hasRows(12));
}

TEST_F(LibraryAppTest, PagesWithoutScrollingBackToTheSelection) {
  add_many_songs(engine, 450);
  launch();
  const LibraryViewModel& library = *app().models.library;
  const QString first = card(library.rows->front().song);
  ui.click(first).scroll("library-songs", 1000);
  // 400 of the 450 songs means that scrolling loaded more rows without loading the whole library.
  ASSERT_TRUE(ui.waitUntil([&] { return library.rows->size() == 400; }));
  // The selected first card must still lie more than 1000 above the top of the pane. Had the new
  // rows brought the list back to the selection, the card would be inside the pane.
  EXPECT_LT(ui.rect(first).bottom(), ui.rect("library-songs").top() - 1000);
}

TEST_F(LibraryAppTest, MakesASongFromThePromptOrFromAFailedSearch) {
  launch();
  EXPECT_EQ(ui.text("library-placeholder"), "No songs in this library yet.");
  // A title of blanks must not make a song: the prompt is still there after Return, its title
  // reads as empty, and Escape is what closes it.
  ui.click("library-new").type("  ").press(Qt::Key_Return);
  ui.screenshot("library-prompt");
  EXPECT_EQ(ui.text("library-new-song-title"), "");
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("library-new-song-title"));

  ui.click("mode-prepare").click("library-new").type("Doxology").press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitForGone("library-new-song-title"));
  // The trailing blank is typed on purpose. The link has to offer the title without it.
  ui.fill("companion-dock-search", "Zzyzx ");
  EXPECT_EQ(ui.text("library-new-song-link"), "New song “Zzyzx”");
  ui.screenshot("library-no-match");
  ui.click("library-new-song-link");
  EXPECT_TRUE(ui.waitForGone("library-placeholder"));
  // The two songs are Doxology and Zzyzx. A song made from the blank title would have been a
  // third.
  EXPECT_EQ(app().models.library->listOnce(10).size(), 2);
}

// In the editor the shows deck has its own new-item button, as the songs deck has: custom slides,
// added after the selection and opened.
TEST_F(LibraryAppTest, TheShowsDeckMakesANewShowAndOpensIt) {
  launchWithService();
  // Both counts are taken before the click, since the new show has to appear once in the playlist
  // and once in the library.
  const int rows = live().playlist.rowCount();
  const std::size_t shows = app().models.showPicker->shows->size();
  ui.click("mode-prepare").click("companion-dock-pill-shows");
  ASSERT_TRUE(ui.waitFor("library-new"));
  EXPECT_EQ(ui.text("library-new"), "New show");
  ui.click("library-new");
  // The canvas on screen shows that the new show was opened as well as added.
  ASSERT_TRUE(ui.waitFor("show-canvas-stage-boxes"));
  EXPECT_TRUE(hasRows(rows + 1));
  EXPECT_TRUE(ui.waitUntil([&] { return app().models.showPicker->shows->size() == shows + 1; }));
  ui.screenshot("library-new-show");
}

// What each pane says before there is anything to show, and when a search finds nothing.
TEST_F(LibraryAppTest, EmptyPanesAndFruitlessSearchesSayWhy) {
  launch();
  const std::vector<std::pair<QString, QString>> empty{
      {"service-list-empty", "No playlist loaded"},
      {"service-list-empty-detail", "Pick one from the menu above."},
      {"library-placeholder", "No songs in this library yet."},
      {"queue-empty", "Nothing queued, Advance has nothing to fire."},
      {"preview-notice", "No preview, Pick an item to preview it here."},
  };
  // One expectation serves every pair, so a failure prints the id and the words found there to
  // tell which pane was wrong.
  for (const auto& [id, words] : empty)
    EXPECT_TRUE(ui.waitForText(id, words)) << utf8(id) << ": " << utf8(ui.text(id));
  ui.screenshot("library-empty");

  ui.click("companion-dock-pill-shows");
  EXPECT_EQ(ui.text("shows-deck-empty"), "No shows in the library");
  ui.click("companion-dock-pill-media");
  EXPECT_EQ(ui.text("media-deck-notice"), "No media in this library yet.");

  // The media library is still empty here, yet the notice speaks of the search: with a query
  // typed, the no-match wording takes the place of the empty one.
  ui.fill("companion-dock-search", "zebra");
  EXPECT_TRUE(ui.waitForText("media-deck-notice", "No media matches “zebra”."));
  // A song is made first so that the songs pane has something to search. Waiting for the
  // placeholder to go keeps the old empty message from being read in place of the new one.
  ui.click("companion-dock-pill-songs").click("library-new").type("Abide").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitForGone("library-placeholder"));
  ui.fill("companion-dock-search", "zebra");
  EXPECT_TRUE(ui.waitForText("library-placeholder", "No song matches “zebra”."));
  ui.screenshot("library-no-song-matches");
}

TEST_F(LibraryAppTest, TrashingExplainsWhatStandsInTheWay) {
  launchWithService();
  const QString song = card(sample.amazing_grace);
  // The double click puts the song on air, which is what later keeps the sheet's confirm button
  // disabled.
  ui.doubleClick(song);
  ASSERT_TRUE(isOnAir());
  ui.rightClick(song).press(Qt::CTRL | Qt::Key_Backspace);
  EXPECT_EQ(ui.text("trash-sheet-title"), "Move “Amazing Grace” to Trash?");
  EXPECT_FALSE(ui.isEnabled("trash-sheet-confirm"));
  EXPECT_EQ(ui.count("trash-sheet-playlist"), 1);
  ui.screenshot("trash-sheet");
  // The sheet stays open while the screen is cleared, and its confirm button is pressed afterwards
  // without asking again.
  ui.click("trash-sheet-clear-screen");
  ASSERT_TRUE(ui.waitUntil([&] { return !live().state.onAir(); }));
  ui.click("trash-sheet-confirm");
  EXPECT_TRUE(ui.waitForGone(song));
  // The song stood once in the playlist, so the eight rows become seven.
  EXPECT_TRUE(hasRows(7));

  ui.click("status-trash-button").hover("trash-row");
  ui.screenshot("trash-popover");
  ui.click("trash-delete");
  ASSERT_TRUE(ui.waitFor("trash-sheet"));
  // Return presses the sheet's default button, which is Cancel, so the item is still in the trash
  // to be restored. The row is hovered first because its buttons are transparent until then.
  ui.press(Qt::Key_Return).hover("trash-row").click("trash-restore");
  EXPECT_TRUE(ui.waitFor(song));
  EXPECT_EQ(ui.text("trash-empty"), "Trash is empty");
  EXPECT_FALSE(ui.isEnabled("trash-empty-trash"));
}

TEST_F(LibraryAppTest, EmptiesTheTrashOnlyThroughControlsThatNeedThePermission) {
  const auto song = add_song(engine, "Abide");
  launch();
  // Checks that the control is listed as needing the delete permission before pressing it, so each
  // step on the way to an emptied trash is covered: moving, asking and confirming.
  const auto pressGuarded = [&](const QString& id) {
    EXPECT_TRUE(QlmUiElement::needsDeletePermission(id)) << utf8(id);
    ui.click(id);
  };
  ui.rightClick(card(song));
  pressGuarded("library-menu-move-to-trash");
  ui.click("status-trash-button");
  pressGuarded("trash-empty-trash");
  EXPECT_EQ(ui.text("trash-sheet-title"), "Permanently delete 1 item in Trash?");
  pressGuarded("trash-sheet-confirm");
  // The button's label carries a count while the trash holds something, so plain "Trash" means
  // that it is empty.
  EXPECT_TRUE(ui.waitForText("status-trash-button", "Trash"));
}

TEST_F(LibraryAppTest, DrawsTheFirstSlideOfAShow) {
  add_show(engine, "Notices");
  launch();
  ShowThumbnails thumbnails(app().core, *app().models.songPreviewQueue);
  const ShowSummary show = app().models.showPicker->shows->front();
  // The picture is asked for again at each poll, as it need not be drawn by the first call. Only
  // its size is compared, not what it shows.
  EXPECT_TRUE(ui.waitUntil([&] { return thumbnails.picture(show).size() == ShowThumbnails::size; }));
}

TEST_F(LibraryAppTest, ARescanFindsASongThatWasCopiedIn) {
  const auto song = add_song(engine, "Abide");
  // The path is looked up while the engine is open. The file is moved only after the engine has
  // closed and before the launch, so the application starts with the song's document gone.
  const auto file = document_file(engine, "songs", song);
  const auto aside = engine.folder() / "aside";
  engine.close();
  std::filesystem::rename(file, aside);
  launch();
  ASSERT_TRUE(ui.waitFor("library-placeholder"));
  // A rescan running since the launch has to end before the file returns. Otherwise it could find
  // the song itself, and the rescan asked for below would prove nothing.
  ASSERT_TRUE(ui.waitUntil([&] { return !app().window().menu.isRescanning(); }));
  EXPECT_TRUE(app().models.songPicker->songs().empty());

  std::filesystem::rename(aside, file);
  app().window().menu.onRescanLibrary();
  EXPECT_TRUE(ui.waitFor(card(song)));
  EXPECT_EQ(app().models.songPicker->songs().size(), 1);
}

TEST_F(LibraryAppTest, TheEditorOpensRenamesAndLetsGoOfASong) {
  const auto song = add_song(engine, "Abide");
  add_song(engine, "Blessed");
  launch();
  const InlineEditors& editors = app().panes.selection->editors;
  const PlaylistMember member{PlaylistMember::Kind::song, song};
  ui.rightClick(card(song)).click("library-menu-rename");
  ASSERT_TRUE(editors.isShowing(member));
  EXPECT_TRUE(ui.isSelected(card(song)));
  // Rename leaves the title ready for typing, so select-all and "Zion" replace it. The card
  // follows without a Return.
  ui.press(Qt::CTRL | Qt::Key_A).type("Zion");
  EXPECT_TRUE(ui.waitForText(card(song), "Zion"));

  ui.rightClick(card(song)).click("library-menu-move-to-trash");
  ASSERT_TRUE(ui.waitForGone(card(song)));
  // Trashing the song being edited must leave the editor with no subject. Undo then brings back
  // the song under its new title and the editor on it.
  EXPECT_FALSE(editors.subject());
  live().toast.undo();
  EXPECT_TRUE(ui.waitForText(card(song), "Zion"));
  EXPECT_TRUE(editors.isShowing(member));
}

class CopiedLibraryTest : public AppTest {
 protected:
  // The index last saw the library in another folder, which is still there.
  CopiedLibraryTest() {
    // The order matters: the library is closed and renamed to "Original", indexed there, and only
    // then copied back to the engine's own root. "Original" is left in place, so the application
    // meets a copy and not a library that has moved.
    add_song(engine, "Abide");
    engine.close();
    const auto original = engine.folder() / "Original";
    std::filesystem::rename(engine.root(), original);
    {
      // Uses the same install base as the engine, which is how the index comes to record the
      // "Original" folder. The block ends the rescan model and then the core before the files are
      // copied.
      Core there(original, engine.install_base());
      RescanModel rescan(there);
      rescan.start();
      // The wait is reached only if the rescan was accepted, so a refused one fails at once.
      EXPECT_TRUE(rescan.rescan() && eventually([&] { return !rescan.isRescanning(); }));
    }
    std::filesystem::copy(original, engine.root(), std::filesystem::copy_options::recursive);
    launch();
  }
};

TEST_F(CopiedLibraryTest, CanBeAdopted) {
  EXPECT_TRUE(ui.text("copied-root-recorded").endsWith("Original"));
  ui.screenshot("copied-library");
  ui.click("copied-root-adopt");
  EXPECT_TRUE(ui.waitForGone("copied-root-banner"));
}

TEST_F(CopiedLibraryTest, CanBeMadeSeparate) {
  ui.click("copied-root-mint");
  EXPECT_TRUE(ui.waitFor("copied-root-severed"));
  ui.screenshot("separate-library");
}

}  // namespace
}  // namespace qlm
