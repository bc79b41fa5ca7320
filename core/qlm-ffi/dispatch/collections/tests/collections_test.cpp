/*
 * Builds a small library in one engine, exports it as a collection file, and previews or imports
 * that file into a second engine with a library of its own. Exports and imports answer with a job
 * id and finish later, so the tests wait for that job's event before they read the file or the
 * receiving library. A preview changes nothing; its outcomes are checked against what the import
 * then reports. Collections that an export would not write are put together by hand from a good
 * manifest and its payloads.
 */
#include <gmock/gmock.h>

#include <set>

#include "core/qlm-base/files.h"
#include "core/qlm-domain/theme/theme.h"
#include "core/qlm-store/collection/format.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/live_test.h"
#include "tests/support/media_fixtures.h"

namespace qlm_test {
namespace {

namespace format = qlm_store::collection;
using Outcome = pb::PreviewImportResponse;

// The inherited engine, core, is the library that things are exported from. Tests that import
// create a separate TestCore, so a document found there can only have come through the file.
class Collections : public LiveTest {
 protected:
  // A theme, a song in it, a picture, and a playlist of the song over the picture.
  std::uint64_t sunday() {
    // The order matters: the song needs the theme's id, and the playlist needs the ids of both the
    // song and the picture.
    theme = add_theme(core, "Warm");
    pb::Song hymn = sample_song("Amazing Grace");
    hymn.set_theme(theme);
    song = add_song(core, hymn);
    const auto file = make_picture(core.folder() / "dawn.png", "orange");
    picture = core.call<pb::ImportMediaRequest>("source_paths: '{}'", file.string()).imported(0).media();
    pb::PlaylistItem backdrop;
    backdrop.mutable_media()->set_media(picture);
    backdrop.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
    return add_playlist(core, "Sunday", {song_item(song), backdrop});
  }

  // The name sets only the file's name, so a second call with the same name goes to the same path.
  // The job is waited for before returning, so the caller can read the file at once. The check is
  // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  std::filesystem::path export_playlist(std::uint64_t playlist, const std::string& name = "Sunday") {
    const auto path = core.folder() / (name + ".qlmcollection");
    const auto answer = core.call<pb::ExportDocumentRequest>(
        "documents { playlist: {} } destination_path: '{}'", playlist, path.string());
    EXPECT_EQ(core.events().wait_for_job(answer.job()).status(), pb::JobCompleted::STATUS_COMPLETED);
    return path;
  }

  // Keeps the order of the preview's entries, which a caller relies on when it expects a different
  // outcome for each document.
  static std::vector<Outcome::Outcome> outcomes(const pb::PreviewImportResponse& preview) {
    std::vector<Outcome::Outcome> all;
    for (const auto& entry : preview.entries()) all.push_back(entry.outcome());
    return all;
  }

  // The report and the completion are separate events, and both are matched by job id, so one
  // library can import several times in a test. Events of other kinds are harmless to the
  // predicate: protobuf gives an empty report for them, whose job is 0.
  static pb::ImportReport import(TestCore& into, const std::filesystem::path& file) {
    const auto answer = into.call<pb::ImportDocumentRequest>("source_path: '{}'", file.string());
    const auto report =
        into.events().wait_until([&](const pb::Event& event) { return event.import_report().job() == answer.job(); });
    EXPECT_EQ(into.events().wait_for_job(answer.job()).status(), pb::JobCompleted::STATUS_COMPLETED);
    return report.import_report();
  }

  // The ids in the exporting library, 0 until sunday() has run. A document that arrives as new
  // keeps its id, so theme and song can also be looked up in the receiving library.
  std::uint64_t theme = 0;
  std::uint64_t song = 0;
  std::uint64_t picture = 0;
};

TEST_F(Collections, APlaylistTravelsWithWhatItNeedsAndArrivesWhole) {
  const auto playlist = sunday();
  const auto preview = core.call<pb::PreviewExportRequest>("documents { playlist: {} }", playlist);
  ASSERT_EQ(preview.roots_size(), 1);
  EXPECT_EQ(preview.roots(0).name(), "Sunday");
  // What is needed comes in dependency order: the theme first, then the song that names it. The
  // picture is not among these two; it is counted as media.
  ASSERT_EQ(preview.needed_size(), 2);
  EXPECT_EQ(preview.needed(0).document().theme(), theme);
  EXPECT_EQ(preview.needed(1).name(), "Amazing Grace");
  EXPECT_EQ(preview.media_included(), 1U);
  EXPECT_GT(preview.media_bytes(), 0U);
  EXPECT_EQ(core.call<pb::PreviewExportRequest>("documents { playlist: {} } leave_out_media: true", playlist)
                .media_left_out(),
            1U);

  const auto file = export_playlist(playlist);
  const auto manifest = format::read_manifest(file);
  EXPECT_EQ(manifest.name(), "Sunday");
  // The documents that are needed come before the roots, so index 2 is the playlist, after the
  // theme and the song.
  EXPECT_EQ(manifest.documents(2).kind(), 3U);

  TestCore other;
  const auto first = other.call<pb::PreviewImportRequest>("source_path: '{}'", file.string());
  EXPECT_EQ(first.name(), "Sunday");
  // The second library has no document under these ids. Each would also pass on an empty list, so
  // the count of 3 in the report below is what shows that theme, song and playlist were all there.
  EXPECT_THAT(outcomes(first), testing::Each(Outcome::OUTCOME_NEW));
  EXPECT_EQ(first.media_included(), 1U);
  const auto report = import(other, file);
  EXPECT_EQ(report.imported(), 3U);
  EXPECT_THAT(report.unmapped(), testing::IsEmpty());

  const auto arrived = other.call<pb::GetPlaylistRequest>("playlist: {}", playlist).playlist();
  EXPECT_EQ(arrived.items(0).song().song(), song);
  // The picture's id is read from the playlist that arrived, not taken from the fixture: media are
  // matched by content, and the same picture may have another id in each library.
  const auto media = arrived.items(1).media().media();
  EXPECT_EQ(other.call<pb::GetMediaRequest>("media: {}", media).media().kind(), pb::MediaItem::MEDIA_KIND_IMAGE);
  EXPECT_EQ(other.call<pb::GetSongRequest>("song: {}", song).song().theme(), theme);

  // Once more: everything is already there, the picture included.
  const auto again = other.call<pb::PreviewImportRequest>("source_path: '{}'", file.string());
  // plan() rewrites the library's media ids to the listed ones before it compares digests, so the
  // playlist counts as the same even if its picture has a different id here.
  EXPECT_THAT(outcomes(again), testing::Each(Outcome::OUTCOME_SAME));
  EXPECT_EQ(again.media_included(), 0U);
  EXPECT_EQ(import(other, file).imported(), 0U);

  // A song changed at home arrives as a copy, and so does the playlist that names it.
  edit_text_field("song", song, "title", "Amazing Grace (new words)");
  const auto changed = export_playlist(playlist, "Sunday 2");
  const auto third = other.call<pb::PreviewImportRequest>("source_path: '{}'", changed.string());
  // The entries are theme, song, playlist. The song's digest differs, so plan() gives it a new id
  // and records that in planned.ids. When the playlist's turn comes, the library's version is
  // rewritten to name the new id, while the listed one still names the old, so it becomes a copy
  // too. This works only because the song is listed before the playlist.
  EXPECT_THAT(outcomes(third), testing::ElementsAre(Outcome::OUTCOME_SAME, Outcome::OUTCOME_COPY, Outcome::OUTCOME_COPY));
  EXPECT_NE(third.entries(1).document().song(), song);
  // The copies of the song and the playlist make 2; the theme was already there and is not
  // counted.
  EXPECT_EQ(import(other, changed).imported(), 2U);
  EXPECT_EQ(other.call<pb::GetSongRequest>("song: {}", song).song().title(), "Amazing Grace");
  const auto playlists = other.call<pb::ListPlaylistsRequest>().playlists();
  ASSERT_EQ(playlists.size(), 2);
  // No order of the list is assumed: the copy is whichever of the two does not have the original
  // playlist's id.
  const auto copy_id = playlists[0].playlist() == playlist ? playlists[1].playlist() : playlists[0].playlist();
  const auto copy = other.call<pb::GetPlaylistRequest>("playlist: {}", copy_id).playlist();
  EXPECT_NE(copy.items(0).song().song(), song);
  EXPECT_EQ(other.call<pb::GetSongRequest>("song: {}", copy.items(0).song().song()).song().title(),
            "Amazing Grace (new words)");
}

// The songs arrive in batches, each announced once: a shell that lists the library again for each
// announcement does so a few times for a large collection, not once for every song.
TEST_F(Collections, AnImportAnnouncesEachBatchOfDocumentsOnce) {
  constexpr std::uint64_t count = 300;
  add_many_songs(core, count);
  std::vector<pb::PlaylistItem> items;
  // Relies on add_many_songs giving the songs the ids 1 to count in a library that had none.
  for (std::uint64_t id = 1; id <= count; ++id) items.push_back(song_item(id));
  const auto file = export_playlist(add_playlist(core, "Many", items), "Many");

  TestCore other;
  // Drops whatever opening the library announced, so only the import's events are counted.
  other.events().clear();
  // 300 songs and the playlist that names them, so 301.
  EXPECT_EQ(import(other, file).imported(), count + 1);
  std::set<std::uint64_t> songs;
  int announcements = 0;
  for (const auto& event : other.events().take({pb::Event::kLibraryChanged})) {
    if (event.library_changed().kind() != pb::LibraryChanged::KIND_SONG) continue;
    ++announcements;
    songs.insert(event.library_changed().ids().begin(), event.library_changed().ids().end());
  }
  // The set shows that no song was left out, and the limit below shows that they were grouped: 300
  // songs in at most 2 announcements means at least one carries 150 or more.
  EXPECT_EQ(songs.size(), count);
  EXPECT_LE(announcements, 2);
}

TEST_F(Collections, ThePreviewListsWhatTheFileHoldsUnsavedEditsAndSavedTransitionsIncluded) {
  const auto playlist = sunday();
  const auto transition = core.call<pb::UpsertTransitionRequest>(
                                  "transition { name: 'Slow wipe' transition { kind: TRANSITION_KIND_WIPE } }")
                              .transition();
  // An edit not yet saved gives the song another title.
  edit_text_field("song", song, "title", "Amazing Grace (new words)");

  const auto preview =
      core.call<pb::PreviewExportRequest>("documents { playlist: {} } documents { transition: {} }", playlist, transition);
  const auto path = core.folder() / "both.qlmcollection";
  const auto answer = core.call<pb::ExportDocumentRequest>(
      "documents { playlist: {} } documents { transition: {} } destination_path: '{}'", playlist, transition,
      path.string());
  ASSERT_EQ(core.events().wait_for_job(answer.job()).status(), pb::JobCompleted::STATUS_COMPLETED);
  const auto manifest = format::read_manifest(path);

  // The preview's roots and needed documents are the file's, in its order and with its names.
  const auto names = [](const auto& items) {
    std::vector<std::string> all;
    for (const auto& item : items) all.push_back(item.name());
    return all;
  };
  std::vector<std::string> roots;
  std::vector<std::string> needed;
  // Sorts the file's documents by their root flag and keeps the file's order within each group, so
  // the comparisons below check order as well as names.
  for (const auto& document : manifest.documents()) (document.root() ? roots : needed).push_back(document.name());
  EXPECT_THAT(names(preview.roots()), testing::ElementsAre("Sunday", "Slow wipe"));
  EXPECT_EQ(names(preview.roots()), roots);
  EXPECT_THAT(names(preview.needed()), testing::ElementsAre("Warm", "Amazing Grace (new words)"));
  EXPECT_EQ(names(preview.needed()), needed);
  EXPECT_EQ(preview.roots(1).document().transition(), transition);
  EXPECT_EQ(preview.media_included(), 1U);
}

TEST_F(Collections, MediaLeftOutIsListedToRelink) {
  const auto playlist = sunday();
  const auto path = core.folder() / "bare.qlmcollection";
  const auto answer = core.call<pb::ExportDocumentRequest>(
      "documents { playlist: {} } destination_path: '{}' leave_out_media: true", playlist, path.string());
  EXPECT_EQ(answer.media_left_out(), 1U);
  // The file must be complete before the other library reads it.
  core.events().wait_for_job(answer.job());
  TestCore other;
  const auto preview = other.call<pb::PreviewImportRequest>("source_path: '{}'", path.string());
  ASSERT_EQ(preview.missing_media_size(), 1);
  EXPECT_EQ(preview.missing_media(0).title(), "dawn");
  const auto report = import(other, path);
  // The import still succeeds without the picture. The report names it, and the playlist item
  // points to a media item marked missing, which leaves the operator something to relink.
  ASSERT_EQ(report.unmapped_size(), 1);
  EXPECT_EQ(report.unmapped(0).reason(), "left out of the collection; relink it to the file");
  const auto arrived = other.call<pb::GetPlaylistRequest>("playlist: {}", playlist).playlist();
  EXPECT_EQ(other.call<pb::GetMediaRequest>("media: {}", arrived.items(1).media().media()).media().status(),
            pb::MediaItem::MEDIA_STATUS_MISSING);
}

TEST_F(Collections, ExportsAreRefusedWithTheirSentences) {
  const auto playlist = sunday();
  const std::string folder = core.folder().path().string();
  const auto built_in = qlm_domain::Theme::default_presentation().id.value;
  // Pairs a request in protobuf text form with part of the sentence expected. Each request has one
  // thing wrong, so the sentence can only be about that.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"destination_path: '" + folder + "/a.qlmcollection'", "ExportDocument names nothing to export"},
      {"documents { song: 999 } destination_path: '" + folder + "/a.qlmcollection'", "no song with id 999 in this library"},
      {"documents { theme: " + std::to_string(built_in) + " } destination_path: '" + folder + "/a.qlmcollection'",
       "a built-in theme is in every library already, so it is never exported; duplicate it to export a copy"},
      {"documents { playlist: " + std::to_string(playlist) + " } destination_path: 'a.qlmcollection'",
       "ExportDocument needs an absolute destination path, chosen in a save dialog"},
      {"documents { playlist: " + std::to_string(playlist) + " } destination_path: '" + folder + "/no/a.qlmcollection'",
       "there is no folder at " + folder + "/no to save the collection in"},
  };
  for (const auto& [request, sentence] : cases)
    EXPECT_THAT(core.refusal<pb::ExportDocumentRequest>(request).message, HasSubstr(sentence)) << request;

  // Comes after the table, because a live playlist makes exports refuse for a reason of its own.
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", playlist);
  EXPECT_THAT(core.refusal<pb::ExportDocumentRequest>("documents { playlist: {} } destination_path: '{}/b'", playlist,
                                                      folder),
              IsRefusal(busy, "ExportDocument is not available while a playlist is live. Go dark first."));
  // The preview is still answered on air.
  EXPECT_EQ(core.call<pb::PreviewExportRequest>("documents { playlist: {} }", playlist).roots_size(), 1);
  EXPECT_FALSE(std::filesystem::exists(core.folder() / "b"));
}

// Writes a collection by hand whose list is `manifest`, with each document entry as listed.
std::filesystem::path hand_made(const TempDir& dir, const pb::CollectionManifest& manifest,
                                const std::vector<std::string>& documents) {
  // Payloads are matched to the list by position, so documents needs at least as many entries as
  // the manifest. They are written as given, which lets a test make the list and the payload
  // disagree.
  const auto path = dir / "hostile.qlmcollection";
  format::Writer writer(path, manifest);
  for (int i = 0; i < manifest.documents_size(); ++i) writer.add_document(manifest.documents(i).path(), documents[i]);
  writer.finish();
  return path;
}

TEST_F(Collections, AManifestThatBreaksTheRulesIsRefusedAndChangesNothing) {
  const auto playlist = sunday();
  const auto good = export_playlist(playlist);
  pb::CollectionManifest manifest = format::read_manifest(good);
  // hand_made writes document entries only, so the list must not promise media.
  manifest.clear_media();
  const auto contents = format::read(good, {});
  std::vector<std::string> documents;
  for (const auto& [listed, bytes] : contents.documents) documents.push_back(bytes);

  TestCore other;
  const auto built_in = qlm_domain::Theme::default_presentation().id.value;
  // Document 0 is the theme. The last case gives document 1 the same id and the theme's kind
  // number, because plan() looks for repeats by kind and id together; a song and a theme may share
  // an id.
  const std::vector<std::pair<std::function<void(pb::CollectionManifest&)>, std::string>> cases = {
      {[](auto& m) { m.mutable_documents(0)->set_id(0); }, "its list names a theme with id 0"},
      {[](auto& m) { m.mutable_documents(0)->set_kind(9); }, "it holds a kind of document (number 9)"},
      {[&](auto& m) { m.mutable_documents(0)->set_id(built_in); }, "its list names a built-in theme"},
      {[](auto& m) { m.mutable_documents(1)->set_id(m.documents(0).id()); m.mutable_documents(1)->set_kind(4); },
       "twice"},
  };
  for (const auto& [change, sentence] : cases) {
    // Each case starts from a fresh copy, so changes do not add up.
    auto broken = manifest;
    change(broken);
    const auto path = hand_made(other.folder(), broken, documents);
    EXPECT_THAT(other.refusal<pb::PreviewImportRequest>("source_path: '{}'", path.string()).message, HasSubstr(sentence));
    EXPECT_THAT(other.refusal<pb::ImportDocumentRequest>("source_path: '{}'", path.string()).message, HasSubstr(sentence));
  }
  // An entry whose payload is not the document listed fails the job, and nothing arrives.
  auto swapped = manifest;
  // This list passes plan(), since the new id is neither 0 nor repeated, so the import is accepted
  // and given a job. The mismatch shows only when the payload, which still has the song's own id,
  // is read, so it arrives as a failed job and not as a refusal.
  swapped.mutable_documents(1)->set_id(song + 1);
  const auto path = hand_made(other.folder(), swapped, documents);
  const auto answer = other.call<pb::ImportDocumentRequest>("source_path: '{}'", path.string());
  const auto ended = other.events().wait_for_job(answer.job());
  EXPECT_EQ(ended.status(), pb::JobCompleted::STATUS_FAILED);
  EXPECT_THAT(ended.error(), HasSubstr("is not what its list says it is"));
  EXPECT_EQ(other.call<pb::ListPlaylistsRequest>().playlists_size(), 0);
  EXPECT_EQ(other.call<pb::ListMediaRequest>().media_size(), 0);
  EXPECT_THAT(other.refusal<pb::PreviewImportRequest>("source_path: '{}/none.qlmcollection'", other.folder().path().string())
                  .message,
              HasSubstr("No such file"));
}

TEST_F(Collections, AFileChangedSinceItsPreviewIsNotImported) {
  const auto playlist = sunday();
  const auto file = export_playlist(playlist);
  TestCore other;
  (void)other.call<pb::PreviewImportRequest>("source_path: '{}'", file.string());
  // Changes the playlist at home and exports it over the file just previewed. Previewed keeps its
  // digests by path, so the path has to stay the same for the manifest's new digest to be held
  // against the old one.
  core.call<pb::UpsertPlaylistRequest>("playlist { id: {} name: 'Evening' items { song { song: {} } } }", playlist, song);
  const auto answer = core.call<pb::ExportDocumentRequest>("documents { playlist: {} } destination_path: '{}'",
                                                           playlist, file.string());
  core.events().wait_for_job(answer.job());
  const auto job = other.call<pb::ImportDocumentRequest>("source_path: '{}'", file.string()).job();
  const auto ended = other.events().wait_for_job(job);
  EXPECT_EQ(ended.error(), "the collection changed between the preview and the import; open it again");
}

TEST_F(Collections, WorkFoldersLeftByAnImportThatNeverEndedGoWhenTheLibraryOpens) {
  // Starts closed so that the leftovers can be put in place before the library first opens.
  TestCore other(TestCore::Start::closed);
  const auto media = other.root() / "media";
  // A work folder with a file inside a subfolder, so clearing it has to remove a whole tree. The
  // two entries that must stay have similar names, but one is a folder without the leading dot and
  // the other is a file.
  const auto left = media / ".collection-import-00000000000000ab";
  std::filesystem::create_directories(left / "0");
  qlm_base::File::create(left / "0/dawn.png").write("half a picture");
  // The operator's own folders and files stay, whatever their names.
  std::filesystem::create_directories(media / "collection-import-notes");
  qlm_base::File::create(media / ".collection-import-list.txt").write("mine");
  other.open();
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(media / "collection-import-notes"));
  EXPECT_TRUE(std::filesystem::exists(media / ".collection-import-list.txt"));
}

}  // namespace
}  // namespace qlm_test
