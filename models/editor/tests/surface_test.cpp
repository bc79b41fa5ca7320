/*
 * Drives EditorSurfaceModel over the fixture's engine: what is typed, pasted, picked or dropped
 * must lead to the right surface, playlist row or opened song. The model's hooks are set to
 * lambdas, so a test can see what the host is asked to do. Changes that come back from the engine
 * are awaited with eventually(), while what the model sets itself is read at once. The
 * RecentDocuments tests outside the fixture work on literal stamps and a fixed time.
 */
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"
#include "models/media/editor/media_editor_model.h"
#include "platform/main_queue.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/models/model_test.h"
#include "tests/support/models/tampered_core.h"
#include "tests/support/temp_dir.h"

namespace qlm {
namespace {

using qlm_test::eventually;

// Shared state for the tests. The model is built from live, so live must be declared before it;
// members are destroyed in reverse, so the model also goes first.
class Surface : public qlm_test::ModelTest {
 protected:
  Surface() : ModelTest(Bibles::bundled) {
    live.start();
    // Plays the host's part: it records the song and reports it back through noteSong(), which
    // tells the model that a song editor is open. A test that finds 0 in opened knows that no song
    // was opened.
    model.openSong = [this](std::uint64_t song) {
      opened = song;
      model.noteSong(song);
    };
  }

  // Returns void because ASSERT_TRUE leaves the function without a value.
  void open(const std::vector<pb::PlaylistItem>& items) {
    const auto playlist = add_playlist(engine, "Sunday", items);
    ASSERT_TRUE(live.catalogue.openPlaylist(playlist));
  }

  // Makes the picture right away and returns a dialog that answers at once. The dialog hands over
  // a function that yields the paths, not the paths themselves, so both lambdas hold the path by
  // value and can outlive this call.
  EditorSurfaceModel::FileDialog dialogChoosing(const std::string& name, const std::string& colour) {
    const QString path = fromPath(qlm_test::make_picture(folder.path() / name, colour));
    return [path](const auto& then) { then([path] { return QStringList{path}; }); };
  }

  qlm_test::TempDir folder;
  LiveModel live{core, clock};
  EditorSurfaceModel model{core, live, clock};
  std::uint64_t opened = 0;
};

TEST_F(Surface, TheAskFieldWritesEachReferenceOutWithItsOwnBook) {
  // A hyphen is written out as an en dash. A comma goes on within the same chapter, so John is
  // named once, while a semicolon begins a reference with its own book.
  const std::pair<const char*, const char*> cases[] = {{"ps 46:1-3", "Open Psalms 46:1–3"},
                                                       {"jn 3:16, 18", "Open John 3:16, 18"},
                                                       {"jn 3", "Open John 3"},
                                                       {"jn 3:16; rom 8:28", "Open John 3:16, Romans 8:28"}};
  for (const auto& [typed, label] : cases) {
    model.ask.setText(typed);
    EXPECT_EQ(model.ask.label(StartAct::passage), label);
    EXPECT_EQ(model.ask.selectedAct(), StartAct::passage);
  }

  QString searched;
  // The search receives the typed text, trimmed, and not the written-out label.
  model.passageSearch = [&](const QString& text) { searched = text; };
  model.ask.setText(" jn 3:16 ");
  EXPECT_TRUE(model.openSelected());
  EXPECT_EQ(searched, QString("jn 3:16"));
}

TEST_F(Surface, ATypedTitleMakesASongAfterTheSelectionAndClearsTheField) {
  open({qlm_test::placeholder_item("First"), qlm_test::placeholder_item("Last")});
  // The first of two rows is selected, so the new song must land on row 1, between them. The last
  // check reads that row.
  live.selection.select({0});
  QString title;
  // Passing the song on to openSong() fills opened, which the last check compares with the
  // playlist row.
  model.openNewSong = [&](std::uint64_t song, const QString& typed) {
    title = typed;
    model.openSong(song);
  };

  model.moveSelection(2);
  EXPECT_EQ(model.ask.selectedAct(), StartAct::media) << "custom slides have no hooks, so they are skipped";
  // Typing a title takes the selection away from media, so openSelected() below makes a song.
  model.ask.setText(" Doxology ");
  EXPECT_EQ(model.ask.label(StartAct::newSong), "New song “Doxology”");
  ASSERT_TRUE(model.openSelected());
  EXPECT_EQ(title, "Doxology");
  EXPECT_EQ(model.ask.text(), "");
  EXPECT_TRUE(eventually([&] { return live.playlist.item(1)->songId == opened; }));
}

TEST_F(Surface, OnlyWordsArePastedAndOnlySeveralLinesAreASheet) {
  model.pasteSheet = [](const QString&) { return true; };
  // Text without words is refused before a song is opened, so opened is still 0.
  EXPECT_FALSE(model.pasteLyrics("\n \n"));
  EXPECT_EQ(opened, 0U);
  EXPECT_TRUE(model.pasteLyrics("One line"));
  // Only lines with words count, so one word followed by blank lines is no sheet. A lone \r and
  // the line separator U+2028 do divide lines.
  EXPECT_FALSE(EditorSurfaceModel::isLyricSheet("word\n\n \t\n"));
  EXPECT_TRUE(EditorSurfaceModel::isLyricSheet("one\rtwo"));
  EXPECT_TRUE(EditorSurfaceModel::isLyricSheet("one\u2028two"));
}

TEST_F(Surface, ANeedLeadsToItsPlaceholderWhichACandidateFills) {
  // The title is a single space, so the need below has to say "Untitled song" and not show a blank
  // name.
  const auto held = add_song(engine, " ");
  const auto free = add_song(engine, "Doxology");
  open({qlm_test::placeholder_item(" Opening song "), qlm_test::song_item(held)});
  ASSERT_TRUE(eventually([&] { return model.needs->size() == 2; }));
  EXPECT_EQ(model.needs()[0].text, "“Opening song” is still a placeholder");
  EXPECT_EQ(model.needs()[1], (PlaylistNeed{1, "Untitled song has no CCLI number", true, held}));

  ASSERT_TRUE(model.attend(model.needs()[0]));
  EXPECT_EQ(model.surface(), EditorSurface::placeholder);
  // Two songs exist but one is offered, and the last check shows that it is the free one. The song
  // already on row 1 is left out.
  ASSERT_TRUE(eventually([&] { return model.candidates->size() == 1; }));
  ASSERT_TRUE(model.use(model.candidates()[0].songId));
  EXPECT_EQ(model.surface(), EditorSurface::song);
  EXPECT_TRUE(eventually([&] { return live.playlist.item(0)->songId == free; }));
}

// An engine that cannot list the songs once, as when the index is busy, leaves the chooser as it
// was and not empty for good: the list is asked for again.
TEST_F(Surface, ACandidateListThatCouldNotBeReadIsAskedForAgain) {
  add_song(engine, "Doxology");
  open({qlm_test::placeholder_item("Opening song")});
  std::atomic<int> refusals = 0;
  TamperedCore busy(core);
  busy.setTamper([&](const pb::Request& request, pb::Response& response) {
    // The old value is compared, so only the first listing is refused. The counter rises with
    // every later listing too, which is why the test waits for more than 0 and not for exactly 1.
    if (request.has_list_songs() && refusals++ == 0) response.set_status(pb::Response::QLM_ERR_BUSY);
  });
  // A second model over the tampered core, while live keeps the plain one, so the refusal meets
  // the chooser's own listing. It is declared after the core it uses and so is destroyed before
  // it.
  EditorSurfaceModel chooser{busy, live, clock};
  ASSERT_TRUE(chooser.pickPlaceholder(0));
  ASSERT_TRUE(eventually([&] { return refusals > 0; }));
  EXPECT_TRUE(chooser.candidates->empty());
  // Each poll moves the test clock on by a second, so that a repeat which waits on that clock
  // falls due.
  EXPECT_TRUE(eventually([&] {
    clock.advance(std::chrono::seconds(1));
    return chooser.candidates->size() == 1;
  }));
}

TEST_F(Surface, APickLiesOverTheOpenEditorUntilItsRowChanges) {
  const auto song = add_song(engine, "Doxology");
  open({qlm_test::placeholder_item(""), qlm_test::song_item(song)});
  // The passage is the editor beneath the pick. Reporting that no song is open must not close it,
  // as the surface at the end shows.
  model.notePassage(4);
  model.noteSong(std::nullopt);
  EXPECT_FALSE(model.pickPlaceholder(1));
  ASSERT_TRUE(model.pickPlaceholder(0));

  // While live, the drop fills the row but does not open the song, so opened stays 0. Once row 0
  // is no longer a placeholder the pick ends and the passage shows again.
  model.isLive = [] { return true; };
  ASSERT_TRUE(model.fillDropped(0, LibraryDragItem::song(song)));
  EXPECT_TRUE(eventually([&] { return model.surface() == EditorSurface::passage; }));
  EXPECT_EQ(opened, 0U);
}

TEST_F(Surface, AnAddedFileIsShownOnItsRowThroughAReplacementAndARemoval) {
  open({qlm_test::placeholder_item("Sermon")});
  model.mediaPicker = dialogChoosing("red.png", "red");
  model.replaceFilePicker = dialogChoosing("blue.png", "blue");
  ASSERT_TRUE(model.addMedia());
  EXPECT_EQ(model.mediaRow(), 1);

  // The new file name arrives later, so it is awaited. The row must still be 1, since a
  // replacement keeps its place in the playlist.
  ASSERT_TRUE(model.replaceMediaFile());
  ASSERT_TRUE(eventually([&] { return model.media().fileName() == "blue.png"; }));
  EXPECT_EQ(model.mediaRow(), 1);

  // Only the playlist row goes. The editor stays on the media surface, and its file now counts as
  // one shown from the library.
  ASSERT_TRUE(model.removeMediaFromPlaylist());
  ASSERT_TRUE(eventually([&] { return live.playlist.rowCount() == 1; }));
  EXPECT_EQ(model.surface(), EditorSurface::media);
  EXPECT_EQ(model.libraryMediaId(), model.media().mediaId());
}

TEST_F(Surface, ADamagedFileAddedWithNoPlaylistOpenIsReported) {
  // The PNG signature is followed by plain text, so the name and the first bytes say PNG but there
  // is no picture to read.
  const QString damaged = fromPath(folder.write("broken.png", "\x89PNG\r\n\x1A\n and nothing after"));
  model.mediaPicker = [damaged](const auto& then) { then([damaged] { return QStringList{damaged}; }); };
  std::optional<QString> reported;
  model.importFailed = [&](const QString& sentence) { reported = sentence; };
  // True means that the act was carried out, not that the import worked. The failure comes through
  // importFailed, before this call returns.
  ASSERT_TRUE(model.addMedia());
  EXPECT_EQ(reported, "Couldn't import broken.png (the file is damaged).");
}

TEST_F(Surface, TheLiveModeReadsTheListsOnceAndTheWayBackShowsWhatChangedThere) {
  TamperedCore counted(core);
  std::atomic<int> listings = 0;
  counted.setTamper([&](const pb::Request& request, pb::Response&) {
    if (request.has_list_songs()) ++listings;
  });
  EditorSurfaceModel surface{counted, live, clock};
  bool isLive = true;
  surface.isLive = [&] { return isLive; };
  const auto titles = [&] {
    QStringList shown;
    for (const RecentRow& row : surface.recentRows()) shown << row.title;
    return shown;
  };
  // The first read, so that the editor opens with its lists.
  add_song(engine, "Doxology");
  // This read must happen although isLive already answers true; only later ones are held back.
  surface.refresh();
  ASSERT_TRUE(eventually([&] { return titles() == QStringList{"Doxology"}; }));

  // Then a change of surface and a refresh read nothing while the column is out of sight.
  const int before = listings;
  add_song(engine, "Be Thou My Vision");
  surface.noteSong(7);
  surface.noteSong(std::nullopt);
  surface.refresh();
  // Queued work can queue more work, so the queue is drained three times. Without this, an
  // unchanged count could just mean that a listing had not run yet.
  for (int turn = 0; turn < 3; ++turn) drainMainQueue();
  EXPECT_EQ(listings, before);
  EXPECT_EQ(titles(), QStringList{"Doxology"});

  // The way back reads the lists again, with the song added meanwhile.
  isLive = false;
  surface.refresh();
  EXPECT_TRUE(eventually([&] { return titles().contains("Be Thou My Vision"); }));
}

TEST_F(Surface, RecentRowsComeFromEveryKind) {
  add_sample_service(engine);
  const auto rows = RecentDocuments::read(core, {}, QDateTime::currentDateTime());
  ASSERT_EQ(rows.size(), RecentDocuments::rowCount);
  EXPECT_TRUE(
      std::ranges::any_of(rows, [](const RecentRow& row) { return row.subtitle.startsWith("Song · "); }));
  EXPECT_TRUE(std::ranges::any_of(rows, [](const RecentRow& row) { return row.mediaRow.has_value(); }));
}

TEST(RecentDocuments, TheNewestFiveAreKeptAndTheUnstampedGoFirst) {
  std::vector<RecentRow> rows;
  // Each title is the row's index, since the size is read before the row is added.
  for (const int stamp : {0, 5, 9, 5, -1, 7})
    rows.push_back({.title = QString::number(rows.size()), .stamp = stamp});
  QString order;
  for (const RecentRow& row : RecentDocuments::newest(rows)) order += row.title;
  // The stamps come out as 9, 7, 5, 5 and -1, which are rows 2, 5, 1, 3 and 4. Equal stamps keep
  // their order. Row 0 is the one dropped, because stamp 0 means unstamped and ranks even below
  // -1.
  EXPECT_EQ(order, "25134");
}

TEST(RecentDocuments, AgesAreToldInCalendarDays) {
  // Forty minutes past midnight, so 4200 s earlier is 23:30 on the day before and reads as
  // yesterday. An age of 3599 s crosses midnight too but stays in minutes, being under an hour.
  // The fixed offset keeps the result the same on every machine.
  const QDateTime now(QDate(2025, 1, 9), QTime(0, 40), Qt::OffsetFromUTC, 5 * 3600);
  constexpr int day = 86400;
  // A stamp in the future, age -10, reads as just now. From seven days on a date is given, with
  // the year when it is not the current one.
  const std::pair<int, const char*> cases[] = {{-10, "Just now"},          {59, "Just now"},
                                               {60, "1 min ago"},          {3599, "59 min ago"},
                                               {4200, "Edited yesterday"}, {6 * day, "Edited 6 days ago"},
                                               {7 * day, "Edited Jan 2"},  {20 * day, "Edited Dec 20, 2024"}};
  for (const auto& [age, text] : cases)
    EXPECT_EQ(RecentDocuments::whenText("Edited", now.toSecsSinceEpoch() - age, now), text);
  EXPECT_FALSE(RecentDocuments::whenText("Edited", 0, now));
}

}  // namespace
}  // namespace qlm
