/*
 * Drives the collection import and export sheets from end to end, through the same clicks, drops,
 * keys and callbacks that the running app answers to. Two libraries are in play: `home` stands for
 * another machine and writes the collection files, while `engine` is filled before launch() and is
 * what the launched app shows. The steps after an action wait with waitUntil or waitFor, since
 * jobs and model updates arrive later than the call that starts them. The last two import and
 * export tests also put a playlist on air and check that no sheet opens over it.
 */
#include <QFileInfo>

#include "app/collections/collection_panels.h"
#include "app/service/service_list_view_controller.h"
#include "models/chrome/status_strip_model.h"
#include "models/collections/collection_export_model.h"
#include "models/collections/collection_import_model.h"
#include "models/live/live_model.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/media_fixtures.h"

namespace qlm {
namespace {

using qlm_test::add_playlist;
using qlm_test::add_song;
using qlm_test::song_item;

// Keeping `home` apart from `engine` is what makes an import meaningful: a file exported from the
// library that the app itself uses would hold nothing new to it.
class CollectionsApp : public qlm_test::AppTest {
 protected:
  // A collection of Sunday with its song and picture, written by another library.
  QString collectionFromElsewhere() {
    const auto picture = qlm_test::make_picture(home.folder() / "dawn.png", "orange");
    const auto media = home.call<pb::ImportMediaRequest>("source_paths: '{}'", picture.string()).imported(0).media();
    pb::PlaylistItem backdrop;
    backdrop.mutable_media()->set_media(media);
    backdrop.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
    const auto playlist = add_playlist(home, "Sunday", {song_item(add_song(home, "Amazing Grace")), backdrop});
    const auto path = home.folder() / "Sunday.qlmcollection";
    const auto job = home.call<pb::ExportDocumentRequest>("documents { playlist: {} } destination_path: '{}'",
                                                          playlist, path.string())
                         .job();
    // The export call returns a job before the file is complete. Without this wait a test could
    // open a file that is missing or half written.
    home.events().wait_for_job(job);
    return QString::fromStdString(path.string());
  }

  CollectionPanels& panels() const { return *app().panes.collections; }

  qlm_test::TestCore home;
};

TEST_F(CollectionsApp, ADroppedCollectionIsPreviewedAndImportedAndASecondLooksAlreadyHere) {
  const QString file = collectionFromElsewhere();
  launch();
  EXPECT_TRUE(ui.dropFiles("status-strip", {file}));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("collection-import-sheet"); }));
  EXPECT_EQ(ui.text("collection-import-headline"), "2 new");
  ui.screenshot("collection-import-sheet");
  ui.click("collection-import-confirm");
  // An idle importer and a catalogue that lists the playlist are two separate facts, so the wait
  // takes both. Checking after the first alone could read the library before the import shows in
  // it.
  ASSERT_TRUE(ui.waitUntil([&] { return !panels().importer.isBusy() && live().catalogue.playlists->size() == 1; }));
  EXPECT_FALSE(ui.exists("collection-import-sheet"));

  // The same file comes in through openFile this time, not a drop. Its contents were imported
  // above, so the sheet must say so, and Escape must close it again.
  panels().openFile(file);
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("collection-import-sheet"); }));
  EXPECT_EQ(ui.text("collection-import-headline"), "Everything in it is already here");
  ui.press(Qt::Key_Escape);
  EXPECT_FALSE(ui.exists("collection-import-sheet"));
}

TEST_F(CollectionsApp, AFileThatIsNotACollectionGetsItsSentenceAndOnlyClose) {
  // The name has the right ending and the contents are plain text, so the refusal has to come from
  // reading the file, not from its name.
  const auto text = home.folder().write("notes.qlmcollection", "Amazing grace, how sweet the sound");
  launch();
  panels().openFile(QString::fromStdString(text.string()));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("collection-import-sheet"); }));
  EXPECT_EQ(ui.text("collection-import-title"), "Import collection");
  // Just the start of the sentence is pinned, which leaves its ending free to change.
  EXPECT_TRUE(ui.text("collection-import-error").startsWith("this is not a Quillmere collection"));
  EXPECT_FALSE(ui.exists("collection-import-confirm"));
  ui.screenshot("collection-import-refused");
  ui.click("collection-import-cancel");
  // A refused file must leave nothing behind in the library.
  EXPECT_TRUE(live().catalogue.playlists->empty());
}

TEST_F(CollectionsApp, TheMenuExportsAPickedPlaylistThroughTheSaveDialog) {
  add_playlist(engine, "Evening", {song_item(add_song(engine, "Abide With Me"))});
  launch();
  ui.click("main-menu").click("main-menu-export-collection");
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("collection-export-sheet"); }));
  // Nothing is picked yet, so there is nothing to save; the same check turns true after the row is
  // clicked.
  EXPECT_FALSE(ui.isEnabled("collection-export-save"));
  ui.screenshot("collection-export-picker");
  const auto& rows = panels().exporter.rows();
  // The row's identifier ends in an id that is given out at run time, so the test looks the row up
  // by name first. The assertion on end() has to come before the id is read through the iterator.
  const auto evening = std::ranges::find(rows, QString("Evening"), &CollectionPickRow::name);
  ASSERT_NE(evening, rows.end());
  ui.click("collection-export-row-" + evening->id());
  EXPECT_TRUE(ui.isEnabled("collection-export-save"));
  ui.click("collection-export-save");
  const QString path = QString::fromStdString((home.folder() / "Evening.qlmcollection").string());
  // Answers the save dialog that the click on Save asked for, so it has to follow that click.
  ui.chooseFile(path);
  // A file can exist while it is still being written. The status line is read next, so the wait
  // also needs the exporter to be idle.
  ASSERT_TRUE(ui.waitUntil([&] { return QFileInfo::exists(path) && !panels().exporter.isBusy(); }));
  EXPECT_EQ(panels().exporter.status(), "Saved Evening.qlmcollection.");
  EXPECT_EQ(live().toast.current()->actionTitle, "Show in Folder");
}

// The list and the line that says nothing matches take turns in one place; each turn must bring a
// live one, however often the filter empties the list and fills it again.
TEST_F(CollectionsApp, TheExportPickerAndItsEmptyLineTakeTurnsAsTheFilterChanges) {
  add_playlist(engine, "Evening", {song_item(add_song(engine, "Abide With Me"))});
  launch();
  ui.click("main-menu").click("main-menu-export-collection");
  ASSERT_TRUE(ui.waitFor("collection-export-sheet"));
  const auto& rows = panels().exporter.rows();
  const auto evening = std::ranges::find(rows, QString("Evening"), &CollectionPickRow::name);
  ASSERT_NE(evening, rows.end());
  // Copied out before the filter starts to change the rows, so the loop never goes back to the
  // iterator.
  const QString row = "collection-export-row-" + evening->id();
  // One turn would show just the first swap. The second and third prove that a view which was
  // already taken away once comes back in working order.
  for (int turn = 0; turn < 3; ++turn) {
    ui.fill("collection-export-search", "zzzz");
    ASSERT_TRUE(ui.waitForText("collection-export-empty", "Nothing matches.")) << "turn " << turn;
    EXPECT_FALSE(ui.exists("collection-export-picker"));
    ui.fill("collection-export-search", "");
    ASSERT_TRUE(ui.waitFor(row)) << "turn " << turn;
    EXPECT_FALSE(ui.exists("collection-export-empty"));
  }
  // Being on screen is not enough: the row that came back last must still take a press, and that
  // press must enable Save.
  ui.click(row);
  EXPECT_TRUE(ui.isEnabled("collection-export-save"));
}

TEST_F(CollectionsApp, AFileOpenedOnAirWaitsUntilTheWallIsDark) {
  const QString file = collectionFromElsewhere();
  const auto playlist = add_playlist(engine, "Now", {song_item(add_song(engine, "Be Thou My Vision"))});
  launch();
  pb::SetLivePlaylistRequest onAir;
  onAir.set_playlist(playlist);
  ASSERT_TRUE(app().core.ask(onAir));
  // The core has accepted the playlist by now, but the importer learns of it separately.
  // Delivering the file before isLive() holds would open the sheet at once and test nothing.
  ASSERT_TRUE(ui.waitUntil([&] { return panels().importer.isLive(); }));
  panels().opener.deliver(file);
  EXPECT_FALSE(ui.exists("collection-import-sheet"));
  // The file is held back, and a toast tells the operator about it in place of the sheet.
  EXPECT_EQ(live().toast.current()->action, CollectionText::liveAction);
  // It takes both requests to leave the air: one clears what is showing, the other names no
  // playlist and so unsets the live one. The file is not delivered again, so the sheet that
  // follows comes from the one that was held.
  ASSERT_TRUE(app().core.ask(pb::ClearAllRequest{}));
  ASSERT_TRUE(app().core.ask(pb::SetLivePlaylistRequest{}));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("collection-import-sheet"); }));
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using CollectionsStarts = CollectionsApp;

TEST_F(CollectionsStarts, APlaylistsExportOpensTheConfirmStepAndNotOnAir) {
  const auto playlist = add_playlist(engine, "Evening", {song_item(add_song(engine, "Abide With Me"))});
  launch();
  auto& band = app().panes.serviceList->band;
  // The band's callback is called directly below, so the test stops here if nobody has set it.
  ASSERT_TRUE(band.onExportPlaylist);
  band.onExportPlaylist(playlist, "Evening");
  ASSERT_TRUE(ui.waitUntil([&] { return ui.exists("collection-export-sheet"); }));
  EXPECT_EQ(ui.text("collection-export-title"), "Export Evening");
  // The playlist holds a single song, which is the 1 thing counted here.
  EXPECT_EQ(ui.text("collection-export-needed-line"), "With the 1 thing it needs");
  ui.click("collection-export-needed-toggle");
  ui.screenshot("collection-export-confirm");
  // Leaves the confirm step, titled after the playlist, for the general picker, and the title
  // changes with it.
  ui.click("collection-export-add-more");
  EXPECT_EQ(ui.text("collection-export-title"), "Export collection");
  ui.press(Qt::Key_Escape);
  EXPECT_FALSE(ui.exists("collection-export-sheet"));

  pb::SetLivePlaylistRequest onAir;
  onAir.set_playlist(playlist);
  ASSERT_TRUE(app().core.ask(onAir));
  ASSERT_TRUE(ui.waitUntil([&] { return panels().exporter.isLive(); }));
  // The same call that opened the sheet above must now be turned down with a toast, because the
  // playlist is on air.
  band.onExportPlaylist(playlist, "Evening");
  EXPECT_FALSE(ui.exists("collection-export-sheet"));
  EXPECT_EQ(live().toast.current()->text(), "Export waits until the wall is dark");
}

}  // namespace
}  // namespace qlm
