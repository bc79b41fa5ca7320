/*
 * Checks the shared words, the file opener, and the export and import models. The text and opener
 * tests run on plain values, with deferred tasks collected in a vector and run by hand. The model
 * tests talk to a real core through the fixture, so they save actual files and wait for the job's
 * events with eventually. The import test reads back what the exporter wrote, which ties both
 * models to one file format.
 */
#include <gmock/gmock.h>

#include "models/collections/collection_export_model.h"
#include "models/collections/collection_file_opener.h"
#include "models/collections/collection_import_model.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/models/model_test.h"

namespace qlm_test {
namespace {

using namespace qlm;
using testing::ElementsAre;

TEST(CollectionText, SizesAndSummariesReadAsTheSheetsSayThem) {
  // The values sit at the edges: one byte for the singular, 999 and 1000 for the first unit, 9960
  // and 999600 for rounding up to the next digit, and the last two for staying at TB.
  const std::pair<std::uint64_t, const char*> sizes[] = {
      {0, "0 bytes"}, {1, "1 byte"}, {999, "999 bytes"}, {1000, "1 KB"}, {1500, "1.5 KB"}, {9960, "10 KB"},
      {999600, "1000 KB"}, {1250000, "1.3 MB"}, {12345678, "12 MB"}, {1'000'000'000'000'000, "1000 TB"},
      {1'000'000'000'000'000'000, "1000000 TB"}};
  for (const auto& [bytes, words] : sizes) EXPECT_EQ(CollectionText::size(bytes), words) << bytes;

  const auto summary = [](std::uint32_t documents, std::uint32_t included, std::uint64_t bytes, std::uint32_t leftOut) {
    pb::ExportDocumentResponse answer;
    answer.set_documents(documents);
    answer.set_media_included(included);
    answer.set_media_bytes(bytes);
    answer.set_media_left_out(leftOut);
    return CollectionText::exportSummary(answer);
  };
  EXPECT_EQ(summary(1, 0, 0, 0), "1 item");
  EXPECT_EQ(summary(3, 2, 4500000, 0), "3 items and 2 media files (4.5 MB)");
  EXPECT_EQ(summary(3, 0, 0, 1), "3 items; 1 media file left out, to relink");
  EXPECT_EQ(summary(5, 1, 800, 2), "5 items and 1 media file (800 bytes); 2 media files left out");

  EXPECT_EQ(CollectionPickRow(CollectionItemKind::playlist, 4711, "  ").name, "Playlist");
  EXPECT_EQ(CollectionPickRow(CollectionItemKind::playlist, 4711, " Deruru ").name, " Deruru ");
  EXPECT_EQ(CollectionPickRow(CollectionItemKind::playlist, 4711, "x").id(), "2-4711");
  // Six is the first number past the last kind.
  EXPECT_FALSE(collectionItemKind(6));
  EXPECT_EQ(CollectionText::outcomeWord(77), "New");
  EXPECT_TRUE(CollectionText::isCollectionPath("/a/Easter.QLMCOLLECTION"));
  EXPECT_FALSE(CollectionText::isCollectionPath("/a/Easter.txt"));
}

TEST(CollectionText, AJobsProgressStaysWithinTheBarAndARefusalAlwaysHasWords) {
  // Covers an unknown total, with and without work done, and more done than the total, which must
  // not push the bar past its end.
  const struct {
    std::uint32_t done, total;
    double fraction;
  } jobs[] = {{0, 0, 0.0}, {5, 0, 0.0}, {1, 4, 0.25}, {4, 4, 1.0}, {9, 4, 1.0}};
  for (const auto& job : jobs) {
    pb::JobProgress report;
    report.set_done(job.done);
    report.set_total(job.total);
    EXPECT_DOUBLE_EQ(CollectionText::jobFraction(report), job.fraction) << job.done << " of " << job.total;
  }
  EXPECT_EQ(CollectionText::refusalSentence({}), "Quillmere couldn't do that.");
  EXPECT_EQ(CollectionText::refusalSentence({.message = "The folder is full."}), "The folder is full.");
}

// The injected function stores tasks instead of running them, so the test can look at the state
// between the call and the next turn.
TEST(CollectionFileOpener, PathsWaitForTheHandlerAndOnlyTheLastHeldOneOpens) {
  std::vector<std::function<void()>> later;
  CollectionFileOpener opener([&](std::function<void()> task) { later.push_back(std::move(task)); });
  QStringList opened;
  // Of these three only the first gets through: the second isn't a local file and the third has
  // another extension.
  opener.deliver(QList<QUrl>{QUrl::fromLocalFile("/a/one.qlmcollection"), QUrl("https://example.invalid/x.qlmcollection"),
                             QUrl::fromLocalFile("/a/notes.txt")});
  opener.deliver("/a/two.QlmCollection");
  EXPECT_EQ(opener.waiting().size(), 2);
  opener.install([&](const QString& path) { opened << path; });
  // Installing must not call the handler directly; the paths open only when the stored task runs.
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(later.size(), 1U);
  later.front()();
  EXPECT_EQ(opened, (QStringList{"/a/one.qlmcollection", "/a/two.QlmCollection"}));

  opener.held = "/a/first.qlmcollection";
  opener.held = "/a/second.qlmcollection";
  opener.releaseHeld();
  opener.releaseHeld();
  // The task from install is still in the vector, so two in all means that the second releaseHeld
  // queued nothing.
  ASSERT_EQ(later.size(), 2U);
  later.back()();
  EXPECT_EQ(opened.back(), "/a/second.qlmcollection");
  // The text file is skipped and the first of the two collections wins.
  EXPECT_EQ(droppedCollection({QUrl::fromLocalFile("/a/x.txt"), QUrl::fromLocalFile("/a/b.qlmcollection"),
                               QUrl::fromLocalFile("/a/c.qlmcollection")}),
            "/a/b.qlmcollection");
}

// Runs an exporter and an importer against the same core, both started up front so that they see
// its events.
class CollectionModels : public ModelTest {
 protected:
  CollectionModels() {
    exporter.start();
    importer.start();
  }

  // Builds a playlist of one song and one background picture. An export of it therefore carries
  // two documents, the playlist and the song, plus one media file, and later counts rest on that.
  std::uint64_t sundayWithPicture() {
    const auto picture = make_picture(engine.folder() / "dawn.png", "orange");
    const auto media = engine.call<pb::ImportMediaRequest>("source_paths: '{}'", picture.string()).imported(0).media();
    song = add_song(engine, "Amazing Grace");
    pb::PlaylistItem backdrop;
    backdrop.mutable_media()->set_media(media);
    backdrop.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
    return add_playlist(engine, "Sunday", {song_item(song), backdrop});
  }

  // Saves the playlist and waits for the job to end, so the file can be read on return. It uses
  // EXPECT because ASSERT can't be used in a function that returns a value.
  QString exportSunday(std::uint64_t playlist) {
    EXPECT_TRUE(exporter.begin({CollectionText::reference(CollectionItemKind::playlist, playlist)}, " Sunday "));
    const QString path = QString::fromStdString((engine.folder() / "Sunday.qlmcollection").string());
    EXPECT_TRUE(exporter.exportTo(path, "Sunday"));
    EXPECT_TRUE(eventually([&] { return !exporter.isBusy(); }));
    return path;
  }

  CollectionExportModel exporter{core};
  CollectionImportModel importer{core};
  std::uint64_t song = 0;
};

// Walks the sheet in the operator's order: pick, confirm, save, and then the refusal while live.
TEST_F(CollectionModels, TheExportSheetPicksConfirmsAndSaves) {
  const auto playlist = sundayWithPicture();
  // Added in the reverse of their display order, so that "Amber" coming first below shows the
  // sorting.
  add_theme(engine, "warm");
  add_theme(engine, "Amber");
  exporter.beginPicker();
  std::vector<QString> headings;
  for (const auto& group : exporter.groups()) headings.push_back(group.heading);
  // Kinds with no documents, such as shows here, get no heading.
  EXPECT_THAT(headings, ElementsAre("Themes", "Playlists", "Songs"));
  EXPECT_EQ(exporter.groups()[0].rows[0].name, "Amber");
  EXPECT_EQ(exporter.saveItemsTitle(), "Save");
  EXPECT_EQ(exporter.hint(), "Pick at least one item.");
  // The search ignores case and the spaces around it, which leaves only the song's group.
  exporter.filter = " GRACE ";
  ASSERT_EQ(exporter.groups().size(), 1U);
  // This index is one past the last row, so the call must change nothing.
  exporter.setChecked(true, static_cast<int>(exporter.rows().size()));
  EXPECT_EQ(exporter.pickedCount(), 0);

  EXPECT_TRUE(exporter.begin({CollectionText::reference(CollectionItemKind::playlist, playlist)}, " Sunday "));
  EXPECT_EQ(exporter.confirmTitle(), "Export Sunday");
  // The one needed thing is the song. The picture is media, not a document, and shows up in the
  // size line instead.
  EXPECT_EQ(exporter.neededLine(), "With the 1 thing it needs");
  EXPECT_THAT(exporter.neededNames(), ElementsAre("Amazing Grace · Song"));
  EXPECT_FALSE(exporter.sizeLine().isEmpty());
  exporter.setIncludeMedia(false);
  EXPECT_TRUE(exporter.sizeLine().isEmpty());
  exporter.setIncludeMedia(true);
  EXPECT_EQ(exporter.suggestedFileName(), "Sunday");

  int exported = 0;
  exporter.onExported = [&](const QString&) { ++exported; };
  const QString path = QString::fromStdString((engine.folder() / "Sunday.qlmcollection").string());
  // A blank path starts no job, and the same confirm step can still save afterwards.
  EXPECT_FALSE(exporter.exportTo(QString("  "), "Sunday"));
  ASSERT_TRUE(exporter.exportTo(path, "Sunday"));
  EXPECT_TRUE(exporter.isBusy());
  EXPECT_EQ(exporter.chipText(), "Saving Sunday…");
  // While one save runs, the refusal names it as the reason that another can't begin.
  EXPECT_EQ(exporter.beginRefusal(), CollectionExportModel::busyAction);
  ASSERT_TRUE(eventually([&] { return !exporter.isBusy(); }));
  EXPECT_EQ(exporter.status(), "Saved Sunday.qlmcollection.");
  EXPECT_EQ(exported, 1);

  // With no job running, the live wall alone is enough to refuse, and the reason given changes
  // with it.
  exporter.isLive = true;
  EXPECT_FALSE(exporter.begin({CollectionText::reference(CollectionItemKind::playlist, playlist)}, "Sunday"));
  EXPECT_EQ(exporter.beginRefusal(), CollectionText::liveAction);
}

TEST_F(CollectionModels, ARefusedExportShowsItsSentenceAndTheNextOneClearsIt) {
  const auto playlist = sundayWithPicture();
  ASSERT_TRUE(exporter.begin({CollectionText::reference(CollectionItemKind::playlist, playlist)}, "Sunday"));
  EXPECT_FALSE(exporter.exportTo(QString("/no/such/folder/x.qlmcollection"), "x"));
  EXPECT_THAT(exporter.error()->toStdString(), testing::HasSubstr("there is no folder at /no/such/folder"));
  // The confirm step stays open after the refusal, so the operator can choose another folder
  // without starting over.
  EXPECT_TRUE(exporter.isConfirming());
  const QString path = QString::fromStdString((engine.folder() / "x.qlmcollection").string());
  ASSERT_TRUE(exporter.exportTo(path, "x"));
  EXPECT_FALSE(exporter.error());
}

TEST_F(CollectionModels, AFileNameIsMadeSafeToSave) {
  // Slashes, colons and tabs become hyphens, spaces and dots are trimmed from the ends, and a
  // title with nothing left falls back to "Collection".
  const std::pair<const char*, const char*> cases[] = {
      {"a/b:c", "a-b-c"}, {" .Notes. ", "Notes"}, {"...", "Collection"}, {"a\tb", "a-b"}, {"", "Collection"}};
  const auto playlist = add_playlist(engine, "P");
  for (const auto& [title, suggested] : cases) {
    ASSERT_TRUE(exporter.begin({CollectionText::reference(CollectionItemKind::playlist, playlist)}, title));
    EXPECT_EQ(exporter.suggestedFileName(), suggested) << title;
  }
}

// Takes one exported file through a full import, a second preview of the same file, and a file
// that is no collection.
TEST_F(CollectionModels, TheImportSheetPreviewsImportsAndThenSeesEverythingHere) {
  const auto playlist = sundayWithPicture();
  const QString path = exportSunday(playlist);

  // Into a second library.
  TestCore other(TestCore::Start::open);
  // The model holds a reference to this core, so the core is declared first and outlives it.
  Core otherCore(other.handle());
  CollectionImportModel into(otherCore);
  into.start();
  ASSERT_TRUE(into.preview(path));
  EXPECT_EQ(into.title(), "Sunday");
  EXPECT_EQ(into.headline(), "2 new");
  // The playlist and its song are both new to the empty library, so both count.
  EXPECT_EQ(into.importTitle(), "Import 2 items");
  EXPECT_TRUE(into.summary().startsWith("2 items, "));
  // The playlist was picked and the song merely came along, so the playlist leads the list.
  EXPECT_TRUE(into.changes().front().picked);
  std::vector<pb::DocumentRef> imported;
  into.onImported = [&](const std::vector<pb::DocumentRef>& roots) { imported = roots; };
  ASSERT_TRUE(into.importPreviewed());
  EXPECT_EQ(into.chipText(), "Importing Sunday…");
  ASSERT_TRUE(eventually([&] { return !into.isBusy(); }));
  EXPECT_EQ(into.summary(), "Imported 2 items.");
  ASSERT_TRUE(into.openPlaylist());
  EXPECT_EQ(into.openPlaylist()->name, "Sunday");
  // Only the picked playlist is a root; the song was imported but isn't reported as one.
  EXPECT_EQ(imported.size(), 1U);
  // The finished import dropped its path, so it can't be run twice without a new preview.
  EXPECT_FALSE(into.canImport());

  ASSERT_TRUE(into.preview(path));
  EXPECT_EQ(into.headline(), "Everything in it is already here");
  // Nothing would change now, so the button carries no count.
  EXPECT_EQ(into.importTitle(), "Import");
  EXPECT_EQ(into.alreadyHereLine(), "2 already here");

  // The extension is right but the content isn't, so the path check would let it through and the
  // refusal has to come from the core.
  const QString text = QString::fromStdString(engine.folder().write("notes.qlmcollection", "just words").string());
  EXPECT_FALSE(into.preview(text));
  EXPECT_THAT(into.error()->toStdString(), testing::HasSubstr("this is not a Quillmere collection"));
  // The rows of the earlier good preview must not survive the refused one.
  EXPECT_TRUE(into.rows().empty());
  EXPECT_FALSE(into.preview(QString("   ")));
}

}  // namespace
}  // namespace qlm_test
