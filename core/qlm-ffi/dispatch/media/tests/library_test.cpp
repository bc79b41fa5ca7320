/*
 * Tests the media library from import to trash through the requests of a running core, on files
 * made for each test. A typical test writes a file outside the library, imports it, and polls the
 * item until background work has given it a status and a thumbnail. Some tests reach past the
 * requests into the database or the file system to set up what a crash or a lost index leaves,
 * then reopen the core and see what it restores. The last test forks an importing process and
 * kills it halfway.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-base/image/decode.h"
#include "core/qlm-ffi/dispatch/media/tests/media_test.h"
#include "core/qlm-store/media/import.h"
#include "core/qlm-store/media/trash/trash.h"

namespace qlm_test {
namespace {

using MediaLibrary = MediaTest;
using qlm_base::ImageSize;

// A picture is finished only when its thumbnail is there too. Sounds and videos need no more than
// the status, since a video's thumbnail may wait for a renderer.
bool is_finished(const pb::MediaItem& item) {
  return item.status() == pb::MediaItem::MEDIA_STATUS_OK &&
         (item.kind() != pb::MediaItem::MEDIA_KIND_IMAGE || !item.thumbnail_path().empty());
}

// Stands in for the renderer, which this program does not link.
QlmStatus draw_white(void*, const QlmFrame*, std::uint32_t width, std::uint32_t height, std::uint8_t* rgba) {
  // Four bytes a pixel, all 255, give opaque white. One factor is widened first so that the
  // product is not computed in 32 bits.
  std::fill_n(rgba, std::size_t{width} * height * 4, 255);
  return QLM_OK;
}

TEST_F(MediaLibrary, ImportsPicturesOfEachFormatWithTheirThumbnails) {
  for (const std::string format : {"png", "jpg", "gif", "webp", "bmp", "tiff"}) {
    SCOPED_TRACE(format);
    // Twice the thumbnail's size in both directions, so 640 by 480 must come out as exactly 320 by
    // 240.
    const auto picture =
        item_once(add_media(core, make_picture(outside("red." + format), "red", 640, 480)), is_finished);
    EXPECT_EQ(picture.dimensions().ShortDebugString(), "width: 640 height: 480");
    EXPECT_FALSE(picture.has_playability());
    const auto thumbnail =
        qlm_base::decode_image(qlm_base::read_file(library().cache_dir() / picture.thumbnail_path()));
    EXPECT_EQ(thumbnail.size, (ImageSize{320, 240}));
    // Red less blue is compared with a margin, because the lossy formats do not give back pure
    // red.
    EXPECT_GT(thumbnail.pixel(9, 9)[0] - thumbnail.pixel(9, 9)[2], 230);
  }
}

TEST_F(MediaLibrary, ImportsSoundsOfEachFormatWithTheLengthThatTheirHeadersState) {
  // Each file holds the same kind of tone, but the last four formats are expected to give 0: a
  // length that the headers do not state is left unknown.
  const std::pair<std::string, double> formats[] = {{"wav", 2}, {"aiff", 2}, {"flac", 2},
                                                    {"mp3", 2}, {"m4a", 2},  {"aac", 0},
                                                    {"ogg", 0}, {"wma", 0},  {"mka", 0}};
  for (const auto& [format, seconds] : formats) {
    const auto sound = item(add_media(core, make_sound(outside("tone." + format))));
    EXPECT_EQ(sound.kind(), pb::MediaItem::MEDIA_KIND_AUDIO) << format;
    EXPECT_NEAR(static_cast<double>(sound.duration_ns()) / 1e9, seconds, 0.06) << format;
  }
}

TEST_F(MediaLibrary, GivesVideosTheirThumbnailsOnceThereIsARenderer) {
  // Both videos are added before a renderer is registered, so their thumbnails have to be made up
  // for once it arrives, not only at import.
  const std::array ids{add_media(core, make_video(outside("a.mp4"), {.width = 640, .height = 480})),
                       add_media(core, make_video(outside("a.mov"), {.width = 640, .height = 480}))};
  ASSERT_EQ(qlm_preview_register(core.handle(), draw_white, nullptr), QLM_OK);
  for (const std::uint64_t id : ids) {
    const auto video = item_once(id, [](const auto& now) { return !now.thumbnail_path().empty(); });
    EXPECT_EQ(video.duration_ns(), 3'000'000'000U);
    EXPECT_EQ(video.dimensions().ShortDebugString(), "width: 640 height: 480");
    EXPECT_EQ(video.playability().state(), pb::MediaPlayability::STATE_UNCHECKED);
    EXPECT_EQ(qlm_base::measure_image(qlm_base::read_file(library().cache_dir() / video.thumbnail_path())),
              (ImageSize{320, 240}));
  }
}

TEST_F(MediaLibrary, AnswersForEachFileOfAnImportAlone) {
  const fs::path good = make_picture(outside("good.png"));
  // Opening a pipe that has no writer would block, so an import that simply opened each path would
  // hang here.
  ASSERT_EQ(mkfifo(outside("pipe.png").c_str(), 0600), 0);
  pb::ImportMediaRequest request;
  // The good picture is listed twice, and the second time it answers with the same media and
  // `already_present`. The failures keep the order of the paths: the text, the absent file, the
  // pipe.
  for (const fs::path& path :
       {core.folder().write("notes.txt", "words"), good, outside("absent.png"), outside("pipe.png"), good}) {
    request.add_source_paths(path);
  }
  const auto answer = core.call(request);
  ASSERT_EQ(answer.imported_size(), 2);
  EXPECT_FALSE(answer.imported(0).already_present());
  EXPECT_TRUE(answer.imported(1).already_present());
  EXPECT_EQ(answer.imported(0).media(), answer.imported(1).media());
  std::vector<pb::RowFailure::Reason> reasons;
  for (const auto& failure : answer.failures()) reasons.push_back(failure.reason());
  EXPECT_THAT(reasons, ElementsAre(pb::RowFailure::REASON_NOT_MEDIA, pb::RowFailure::REASON_MISSING_FILE,
                                   pb::RowFailure::REASON_UNREADABLE));

  // A path that is not absolute refuses the whole request, unlike a bad file, which fails alone.
  request.add_source_paths("relative.png");
  EXPECT_THAT(core.refusal(request),
              IsRefusal(invalid_arg, StartsWith("`relative.png` is not an absolute path")));
}

TEST_F(MediaLibrary, APictureThatWillNotDecodeIsRefusedAsDamaged) {
  using namespace std::string_literals;
  // The splice below keeps the first 16 bytes and goes on from byte 33, so exactly 17 bytes are
  // exchanged. The `s` suffix is needed, because a plain literal would end at its first zero byte.
  const std::string whole = qlm_base::read_file(make_picture(outside("whole.png")));
  // The header of 60,000 by 60,000 pixels, with its checksum.
  const std::string huge =
      whole.substr(0, 16) + "\0\0\xEA\x60\0\0\xEA\x60\x08\x02\0\0\0\x0F\xB0\xE2\x15"s + whole.substr(33);
  std::string scrambled = whole;
  // Every seventh byte from 40 on is inverted. The header ends at byte 33, so it still reads well
  // and the damage shows only when the contents are decoded.
  for (std::size_t at = 40; at < scrambled.size(); at += 7) scrambled[at] = static_cast<char>(~scrambled[at]);
  pb::ImportMediaRequest request;
  for (const auto& [name, bytes] : std::initializer_list<std::pair<std::string, std::string>>{
           {"huge.png", huge},
           {"cut.png", whole.substr(0, whole.size() / 2)},
           {"noise.png", "noise"},
           {"scrambled.png", scrambled},
           {"cut.jpg", "\xFF\xD8\xFF\xE0 and no more"}}) {
    request.add_source_paths(core.folder().write(name, bytes));
  }
  const auto answer = core.call(request);
  EXPECT_THAT(answer.imported(), IsEmpty());
  // One failure for each path means that none was dropped in silence.
  ASSERT_EQ(answer.failures_size(), request.source_paths_size());
  for (const auto& failure : answer.failures()) {
    EXPECT_EQ(failure.reason(), pb::RowFailure::REASON_CORRUPT) << failure.path();
  }
  EXPECT_THAT(core.call<pb::ListMediaRequest>().media(), IsEmpty()) << "nothing damaged is catalogued";
  // The undamaged original still imports, so the refusals come from the damage and not from the
  // sample.
  item_once(add_media(core, outside("whole.png")), is_finished);
}

TEST_F(MediaLibrary, IsListedByKindSearchOrderAndPage) {
  const std::array ids{add_media(core, make_picture(outside("c dawn.png"))),
                       add_media(core, make_sound(outside("b dawn.wav"))),
                       add_media(core, make_picture(outside("a dusk.png"), "blue"))};
  // Imports can fall within the same moment, so the times are set by hand: 0 for c, 1 for b and 2
  // for a.
  for (int second = 0; const std::uint64_t id : ids)
    library().connect().execute("UPDATE media SET added_at = ?1 WHERE id = ?2", second++, id);
  const auto listed = [&](std::string_view request) {
    std::string initials;
    const auto answer = core.call<pb::ListMediaRequest>(request);
    // Each item is reduced to the first letter of its file name, so an expected order reads as a
    // short string.
    for (const auto& one : answer.media()) initials += fs::path(one.ref().path_hint()).filename().native()[0];
    return initials;
  };
  // A query of blanks counts as no query.
  EXPECT_EQ(listed("filter { query: '  ' }"), "cba");
  // Newest first is a, b, c, and an offset of 1 leaves b and c.
  EXPECT_EQ(listed("sort: MEDIA_SORT_RECENTLY_ADDED page { offset: 1 }"), "bc");
  EXPECT_EQ(listed("filter { kind: MEDIA_KIND_IMAGE } page { offset: 1 limit: 1 }"), "a");
  EXPECT_EQ(listed("filter { kinds: [MEDIA_KIND_AUDIO, MEDIA_KIND_VIDEO] }"), "b");
  // The blanks around the word are ignored. Both b and c match, and b comes first although the
  // listing without a query begins with c, so a search has its own order.
  EXPECT_EQ(listed("filter { query: ' dawn ' } page { limit: 1 }"), "b");
  // An offset past the end gives an empty page, not a refusal.
  EXPECT_EQ(listed("filter { query: 'dawn' } page { offset: 9 }"), "");
  // This request also sets both fields, yet the unknown kind is what gets reported, so that check
  // comes first.
  EXPECT_THAT(core.refusal<pb::ListMediaRequest>("filter { kind: 7 kinds: 1 }"),
              IsRefusal(invalid_arg, "7 is not a media kind this build knows"));
  EXPECT_THAT(core.refusal<pb::ListMediaRequest>("filter { kind: 2 kinds: 1 }").message,
              HasSubstr("both kind and kinds"));
  EXPECT_THAT(core.refusal<pb::ListMediaRequest>("filter { kinds: [1, 0] }").message,
              HasSubstr("names UNSPECIFIED"));
}

TEST_F(MediaLibrary, APictureReachesTheRendererAndIsTrashedOnlyOffAir) {
  const std::uint64_t id = add_media(core, make_picture(outside("red.png"), "red", 4, 2));
  core.call<pb::SetMediaTitleRequest>("media: {} title: ' Dawn '", id);
  const std::uint64_t service = start({media_item(id)});
  // Four by two pixels of four bytes are 32 bytes. In opaque red, two of the four channels are
  // full, which makes 8 × 2 = 16 high values.
  EXPECT_THAT(lent(id).bytes,
              testing::AllOf(testing::SizeIs(4 * 2 * 4), testing::Contains(testing::Gt(250)).Times(16)));
  // Asking for removal from the playlists does not override the rule that what is on air stays.
  EXPECT_EQ(core.refusal<pb::TrashDocumentRequest>("media: {} remove_from_playlists: true", id).code,
            "trash.on_air");

  // Reopening takes the picture off air, so the same request now succeeds.
  core.reopen();
  core.call<pb::TrashDocumentRequest>("media: {} remove_from_playlists: true", id);
  EXPECT_EQ(core.refusal<pb::GetMediaRequest>("media: {}", id).status, not_found);
  EXPECT_EQ(core.call<pb::ListTrashRequest>().documents().at(0).title(), "Dawn");
  // Undoing the trashing brings back the place in the playlist as well as the file.
  core.call<pb::RestoreDocumentRequest>("media: {} undo_trash: true", id);
  EXPECT_EQ(playlist(service).items_size(), 1);

  // The thumbnail is waited for before the trashing; otherwise its absence at the end would prove
  // nothing.
  const fs::path thumbnail = library().cache_dir() / item_once(id, is_finished).thumbnail_path();
  core.call<pb::TrashDocumentRequest>("media: {} remove_from_playlists: true", id);
  EXPECT_EQ(core.call<pb::EmptyTrashRequest>().deleted(), 1U);
  EXPECT_FALSE(fs::exists(thumbnail));
}

TEST_F(MediaLibrary, AHotFolderTakesInAFileAndAsksForRelinkingWhenItGoes) {
  const std::uint64_t folder = core.call<pb::AddHotFolderRequest>("path_hint: 'Drop'").hot_folder();
  fs::copy(make_picture(outside("red.png")), core.root() / "Drop");
  // Nothing asks for an import here: the event has to come from the folder being watched.
  const auto added = core.events().wait_until([](const pb::Event& event) {
    return event.library_changed().kind() == pb::LibraryChanged::KIND_MEDIA;
  });
  const std::uint64_t id = added.library_changed().ids(0);
  item_once(id, is_finished);

  // The folder goes together with its file, so the item asks for relinking and the folder itself
  // is no longer watched.
  fs::remove_all(core.root() / "Drop");
  EXPECT_EQ(core.events().wait_for(pb::Event::kMediaRelinkNeeded).media_relink_needed().path_hint(),
            "Drop/red.png");
  const auto folders = core.call<pb::ListHotFoldersRequest>().folders();
  ASSERT_EQ(folders.size(), 2);
  // Two folders are listed, the added one and one that the library has by itself. Only the added
  // one has stopped being watched.
  for (const auto& one : folders) EXPECT_EQ(one.watched(), one.hot_folder() != folder);

  const auto relink = [&](std::string_view hint) {
    return message<pb::RelinkMediaRequest>("media: {} new_path_hint: '{}'", id, hint);
  };
  EXPECT_THAT(core.refusal(relink("../red.png")),
              IsRefusal(invalid_arg, HasSubstr("cannot name a file here")));
  // The name is allowed but no file is there yet, so this is not found, where the path leading
  // upwards was an invalid argument.
  EXPECT_EQ(core.refusal(relink("red.png")).status, not_found);
  fs::copy(outside("red.png"), core.root());
  core.call(relink("red.png"));
  EXPECT_EQ(item(id).status(), pb::MediaItem::MEDIA_STATUS_OK);

  core.call<pb::RemoveHotFolderRequest>("hot_folder: {}", folder);
  // The reopening shows that the removal was stored and not just dropped from memory.
  core.reopen();
  EXPECT_EQ(core.call<pb::ListHotFoldersRequest>().folders_size(), 1);
  EXPECT_EQ(core.refusal<pb::RemoveHotFolderRequest>("hot_folder: 9").status, not_found);
  // A hot folder has to lie inside the library, so an absolute path elsewhere is refused.
  EXPECT_EQ(core.refusal<pb::AddHotFolderRequest>("path_hint: '/etc'").status, invalid_arg);
}

TEST_F(MediaLibrary, APlaylistOutlivesTheIndexAndFindsItsFilesAgain) {
  const auto kept = add_media(core, make_picture(outside("kept.png"), "red"));
  const auto lost = add_media(core, make_picture(outside("lost.png"), "blue"));
  const auto playlist =
      add_playlist(core, "Sunday", {media_item(kept), media_item(lost), placeholder_item("Talk")});
  core.close();
  // Removing the install folder takes the index with it, while the playlist and the media stay
  // under the root. One file is removed too, so that the rescan cannot find it.
  fs::remove_all(core.install_base());
  fs::remove(core.root() / "media/lost.png");
  core.open();
  core.events().wait_for_job(core.call<pb::RescanLibraryRequest>().job());
  // The catalogue is polled even after the job has ended, since the rescan's rows may appear a
  // little later.
  ASSERT_TRUE(
      wait_for([&] { return core.call<pb::ListMediaRequest>().ShortDebugString().contains("kept.png"); }));

  const auto resolved = core.call<pb::GetResolvedPlaylistRequest>("playlist: {}", playlist).resolved();
  EXPECT_EQ(resolved.items(0).title(), "kept");
  EXPECT_EQ(resolved.items(1).title(), "Missing media");
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", playlist);
  next();
  next();
  // The live playlist is cut down to the missing item alone, which is why the event awaited below
  // has exactly one item.
  core.call<pb::ApplyEditRequest>("document { playlist: {} } ops { set_playlist_items { items { {} } } }",
                                  playlist, media_item(lost).ShortDebugString());

  // The old index is gone, yet the file gets its former id again. The playlist's reference depends
  // on that, and resolves without an edit.
  EXPECT_EQ(add_media(core, outside("lost.png")), lost);
  core.events().wait_until([](const pb::Event& event) {
    const auto& items = event.playlist_resolved().resolved().items();
    return items.size() == 1 && items[0].title() == "lost";
  });
}

TEST_F(MediaLibrary, ATrashingCutShortIsPutBackAtTheNextOpening) {
  const auto id = qlm_domain::MediaId{add_media(core, make_picture(outside("red.png"), "red"))};
  qlm_store::Db& db = *core.handle()->dispatcher.db();
  // The row is read before the trashing removes it, so that the same row can be put back
  // afterwards.
  const auto row = qlm_store::media::get_listed(db, id);
  qlm_store::media::trash(library(), db, id);
  // As if the process had stopped before the row went.
  qlm_store::media::insert_row(db, row, std::nullopt);
  // The file is in the trash while its row is still listed. The opening settles this in favour of
  // the row and moves the file back.
  core.reopen();
  // A count of 0 shows that the trash no longer holds the file, so emptying it cannot destroy a
  // picture that is still listed.
  EXPECT_EQ(core.call<pb::EmptyTrashRequest>().deleted(), 0U);
  EXPECT_TRUE(fs::exists(core.root() / "media/red.png"));
  EXPECT_NE(item(id.value).status(), pb::MediaItem::MEDIA_STATUS_MISSING);
  EXPECT_THAT(core.call<pb::ListTrashRequest>().documents(), IsEmpty());
}

TEST_F(MediaLibrary, AFileImportedAgainDoesNotTakeTheIdOfItsCopyInTheTrash) {
  // The trashed copy may yet be restored under its id, so the same file must come in under another
  // one.
  const auto first = add_media(core, make_picture(outside("red.png"), "red"));
  ASSERT_TRUE(
      qlm_store::media::trash(library(), *core.handle()->dispatcher.db(), qlm_domain::MediaId{first}));
  EXPECT_NE(add_media(core, outside("red.png")), first);
}

// The copies in the media folder that imports have staged and not yet named.
std::vector<fs::path> staged_copies(const fs::path& media) {
  // Errors go into `error` instead of being thrown, because the folder can change or be absent
  // during the walk. The list then holds what was found up to that point.
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator entry(media, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().native().ends_with(".qlm-import")) found.push_back(entry->path());
  }
  return found;
}

TEST(MediaImportKilled, TheCopyThatAnImportKilledHalfwayLeftGoesAtTheNextOpening) {
  // The core stays closed until after the fork. A fork carries over only the calling thread, so a
  // lock held by another thread would stay locked in the child.
  TestCore core(TestCore::Start::closed);
  // A minute of sound makes the copy long enough to need more than one write, which the stall
  // below relies on.
  const fs::path source = make_sound(core.folder() / "sermon.wav", 60);
  const fs::path media = core.root() / "media";
  fs::create_directories(media);
  // The operator's own files stay, whatever their names.
  const fs::path own[] = {media / ".notes.qlm-import", media / "sermon.wav.12-3.qlm-import",
                          media / "hymn.wav"};
  for (const fs::path& path : own) qlm_base::File::create(path).write("mine");

  // Another process imports the file and is killed once the first mebibyte of its copy is written.
  const pid_t importer = ::fork();
  ASSERT_GE(importer, 0);
  if (importer == 0) {
    int writes = 0;
    const qlm_base::ScopedFileFault stall([&](qlm_base::FileStep step, const fs::path& path) {
      // Only writes to staged copies are counted, since the count is raised last in the condition.
      // The first goes through and the second never returns.
      if (step == qlm_base::FileStep::write && path.filename().native().ends_with(".qlm-import") &&
          ++writes > 1) {
        // A signal that is handled ends `pause`, so the loop goes back to waiting until the kill.
        for (;;) ::pause();
      }
      return 0;
    });
    // The importer shares the library root but has an install folder of its own, so its index is
    // not the one that the core opens later.
    const auto library = qlm_store::Library::open(core.root(), core.folder() / "importer");
    // The stall should keep this from completing. If it does complete, the child leaves at once,
    // without running the test framework's code a second time, and the check for a signal fails.
    const qlm_store::media::StagedImport staged(library,
                                                {.source = *qlm_store::media::ImportSource::read(source)});
    ::_exit(1);
  }
  const auto half_written = [&] {
    const auto copies = staged_copies(media);
    std::error_code error;
    // The leading dot tells the importer's copy from the operator's `sermon.wav.12-3.qlm-import`,
    // and the size shows that the first write has landed.
    return std::ranges::any_of(copies, [&](const fs::path& copy) {
      return copy.filename().native().starts_with(".sermon.wav.") && fs::file_size(copy, error) > 0;
    });
  };
  // The result is kept and checked only after the child is killed and collected, so a failed
  // assertion cannot leave a process paused for good.
  const bool stalled = wait_for(half_written);
  ::kill(importer, SIGKILL);
  int ended = 0;
  ::waitpid(importer, &ended, 0);
  ASSERT_TRUE(stalled) << "the importer never staged its copy";
  ASSERT_TRUE(WIFSIGNALED(ended));
  // The operator's two files with this ending and the killed import's copy make three; `hymn.wav`
  // does not count.
  EXPECT_EQ(staged_copies(media).size(), 3U) << "the killed import's copy is in the media folder";

  core.open();
  for (const fs::path& path : own) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_EQ(staged_copies(media).size(), 2U) << "only the operator's own files are left";
  // The same file imports whole.
  const std::uint64_t imported = add_media(core, source);
  EXPECT_TRUE(wait_for([&] {
    return core.call<pb::GetMediaRequest>("media: {}", imported).media().status() ==
           pb::MediaItem::MEDIA_STATUS_OK;
  }));
  // Comparing all the bytes shows that nothing of the partial copy was reused.
  EXPECT_EQ(qlm_base::read_file(media / "sermon.wav"), qlm_base::read_file(source));
}

}  // namespace
}  // namespace qlm_test
