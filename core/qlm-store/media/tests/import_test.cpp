/*
 * Imports small sound and picture files and compares the catalogue rows, the statuses and the
 * names in the media folder with what is expected. A file from outside the root is copied into the
 * media folder, while one under the root is catalogued in place. Some tests lose a file, refuse a
 * write or change a row by SQL in order to reach states that a plain import does not leave behind.
 * Those that need full hashes go through import_and_hash or run the waiting jobs with finish_jobs.
 */
#include <cerrno>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-store/media/identity.h"
#include "core/qlm-store/media/relink.h"
#include "tests/support/store/media_test.h"

namespace qlm_store::media {
namespace {

using MediaImport = MediaTest;

// Files that differ only after this are alike by their heads.
const std::string long_start(mebibyte, 'x');

TEST_F(MediaImport, NumbersCopiesOfTheSameNameAndKnowsContentAgain) {
  const Catalogued first = import(sound("a/hymn.v1.mp3", "1"));
  import(sound("b/hymn.v1.mp3", "2"));
  import(sound("c/hymn.v1.mp3", "3"));
  // The bytes are those of the first file, so the answer is the first row and no fourth file
  // appears, whatever the new name is.
  EXPECT_EQ(import(sound("d/other name.mp3", "1")), (Catalogued{first.id, As::Present}));
  EXPECT_THAT(media_folder(), ElementsAre("hymn.v1 (2).mp3", "hymn.v1 (3).mp3", "hymn.v1.mp3"));
  EXPECT_EQ(qlm_base::read_file(root / "media/hymn.v1.mp3"), "ID31");
}

TEST_F(MediaImport, TakesAnyNameThatAFileCanHave) {
  // 251 letters and the four characters of .mp3 make 255 bytes, the longest name that common Linux
  // file systems take. Nothing can be added to such a name on the way.
  const std::string longest = std::string(251, 'n') + ".mp3";
  // A lone 0xFF byte is not valid UTF-8, so that name is kept with the replacement character in
  // its place.
  const std::pair<std::string, std::string> names[] = {{"-y.mp3", "-y.mp3"},
                                                       {"two\nlines.mp3", "two\nlines.mp3"},
                                                       {"\xFF.mp3", "\uFFFD.mp3"},
                                                       {longest, longest}};
  // Each name serves as the content too, so no file is taken for a copy of an earlier one.
  for (const auto& [name, kept] : names)
    EXPECT_EQ(get(db, import(sound(name, name)).id).ref.path_hint, "media/" + kept);
}

TEST_F(MediaImport, CataloguesAFileUnderTheRootWhereItStands) {
  sound("root/Sermons/one.mp3", "1");
  // Reaches the root by a second path, and the hint must still come out relative to the root
  // itself.
  fs::create_directory_symlink(root, dir / "link");
  EXPECT_EQ(get(db, import(dir / "link/Sermons/one.mp3").id).ref.path_hint, "Sermons/one.mp3");
  EXPECT_THAT(media_folder(), IsEmpty());
  EXPECT_THAT([&] { return path_hint(library, root / "../x"); }, fails_with("not a plain relative path"));
  // The text of this path begins with that of the root, so only a comparison of whole path parts
  // refuses it.
  EXPECT_THAT([&] { return path_hint(library, dir / "rootless"); }, fails_with("not under the library root"));
}

TEST_F(MediaImport, LeavesNothingBehindWhenItFailsOrIsAbandoned) {
  const fs::path source = sound("one.mp3", "1");
  {
    // Goes out of scope without finish, so whatever was staged has to be gone by the end of the
    // block.
    const StagedImport abandoned(library, plan_import(library, db, *ImportSource::read(source)));
  }
  {
    // Fails the write step alone, as a full disk would, and lets the other steps through.
    const qlm_base::ScopedFileFault full(
        [](auto step, const auto&) { return step == qlm_base::FileStep::write ? ENOSPC : 0; });
    EXPECT_THAT([&] { import(source); }, fails_with("import " + source.string()));
  }
  db.execute_script("CREATE TRIGGER refuse BEFORE INSERT ON media BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_THAT([&] { import(source); }, fails_with("catalogue a media file"));
  EXPECT_THAT(media_folder(), IsEmpty());
}

TEST_F(MediaImport, OfTwoAtOnceTheSecondFindsTheFirst) {
  const fs::path source = sound("one.mp3", "1");
  // Planned before the other import, so the plan knows nothing of the row that finish then has to
  // find.
  const ImportPlan slow = plan_import(library, db, *ImportSource::read(source));
  const MediaId id = import(source).id;
  EXPECT_EQ(StagedImport(library, slow).finish(db), (Catalogued{id, As::Present}));
  EXPECT_THAT(media_folder(), ElementsAre("one.mp3"));
}

TEST_F(MediaImport, HealsTheRowThatLostThisFileButNotOneThatOnlyBeginsTheSame) {
  const fs::path original = sound("original.mp3", long_start + "a");
  const MediaId id = import_and_hash(original);
  set_media_title(db, id, "  Prelude ");
  lose(id);

  // Shares its first mebibyte with the lost file, so only the full hash can show that it is a
  // different one.
  const Catalogued lookalike = import(sound("lookalike.mp3", long_start + "b"));
  EXPECT_EQ(lookalike.as, As::Added);
  EXPECT_EQ(get(db, id).status, MediaStatus::Missing);

  upkeep.hash_pending_media();
  finish_jobs();
  // Makes the lost row the older of the two whose heads are alike, whatever the clock gave them.
  db.execute("UPDATE media SET added_at = 0 WHERE id = ?1", id);
  EXPECT_EQ(import(original), (Catalogued{id, As::Healed}));
  EXPECT_EQ(get(db, id).status, MediaStatus::Ok);
  EXPECT_EQ(get(db, id).title, "Prelude");
  EXPECT_THAT(media_folder(), ElementsAre("lookalike.mp3", "original.mp3"));
}

TEST_F(MediaImport, ALargeFileIsHashedInPiecesToTheHashOfItsBytes) {
  // With the three bytes that sound puts in front, the file has 9 mebibytes and 6 bytes, so pieces
  // of whole mebibytes leave a short one at the end.
  std::string content(9 * mebibyte + 3, '\0');
  for (std::size_t at = 0; at < content.size(); ++at) content[at] = static_cast<char>((at * 2654435761U) >> 13);
  const MediaId id = import_and_hash(sound("long.mp3", content));
  const qlm_base::Digest whole = qlm_base::blake3("ID3" + content);
  EXPECT_EQ(get(db, id).ref.full_hash, whole);
  // One changed bit far behind the head must be enough to change the hash.
  content[6 * mebibyte] ^= 1;
  EXPECT_NE(full_hash(sound("other.mp3", content)), whole);
}

TEST_F(MediaImport, RelinksOnlyAMissingRowToItsOwnBytes) {
  const MediaId id = import_and_hash(sound("one.mp3", long_start + "a"));
  const fs::path same = sound("root/found/same.mp3", long_start + "a");
  const auto prove = [&](const fs::path& file) { return prove_relink(library, get(db, id), file); };
  EXPECT_EQ(get(db, id).ref.full_hash, qlm_base::blake3(qlm_base::read_file(same)));
  EXPECT_THAT([&] { prove(same); }, fails_with("is not missing (status is Ok)"));

  lose(id);
  EXPECT_THAT([&] { prove(sound("root/found/other.mp3", long_start + "b")); },
              fails_with("is not the file at"));
  const ProvenRelink proven = prove(same);
  EXPECT_EQ(relink(db, proven), MediaStatus::Ok);
  EXPECT_EQ(get(db, id).ref.path_hint, "found/same.mp3");
  // The first relink left the row Ok, so the UPDATE, which asks for a missing row, finds nothing
  // to change.
  EXPECT_THAT([&] { relink(db, proven); }, fails_with("changed under the relink"));
}

TEST_F(MediaImport, AHintFromOutsideCannotReachAnotherFile) {
  EXPECT_THAT([&] { add_missing(library, db, {.path_hint = "../victim"}, MediaKind::Image, ""); },
              fails_with("plain path"));
  // The row may go, but the file that its hint names does not belong to it and has to stay.
  EXPECT_TRUE(
      remove(library, db, add_missing(library, db, {.path_hint = "library.json"}, MediaKind::Image, "")));
  EXPECT_TRUE(fs::exists(root / "library.json"));

  const MediaId own = import(sound("one.mp3", "1")).id;
  EXPECT_TRUE(remove(library, db, own));
  EXPECT_FALSE(remove(library, db, own));
  EXPECT_THAT(media_folder(), IsEmpty());
}

TEST_F(MediaImport, TheBacklogIsFinishedAroundAFileThatIsGone) {
  fs::remove(path_of(library, get(db, import(qlm_test::make_picture(dir / "gone.png", "blue")).id)));
  const MediaId picture = import(qlm_test::make_picture(dir / "kept.png")).id;
  const MediaId tone = import(qlm_test::make_sound(dir / "tone.wav")).id;
  // The IN test is worth 1 for the two kept items and 0 for the gone one, which sets them apart in
  // time even if all three were added at the same moment. The zero duration has to be measured
  // again.
  db.execute("UPDATE media SET duration_ns = 0, added_at = added_at + (id IN (?1, ?2))", picture, tone);

  upkeep.resume_backlog(db);
  finish_jobs();
  EXPECT_EQ(get(db, picture).status, MediaStatus::Ok);
  EXPECT_TRUE(fs::exists(thumbnail_of(library, get(db, picture)).value()));
  EXPECT_EQ(get(db, tone).duration_ns, 2'000'000'000U);
}

}  // namespace
}  // namespace qlm_store::media
