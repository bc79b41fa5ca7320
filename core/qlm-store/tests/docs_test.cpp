/*
 * Exercises saving, listing, trashing and restoring documents against a real root directory and
 * index. Most tests save through the fixture, then check the files, the rows and the lexicon,
 * which have to agree after each step. The lexicon holds a count of songs per word, and
 * lexicon_deletions holds the keys that lead to a word.
 */
#include "core/qlm-store/index/docs.h"

#include "core/qlm-base/file_faults.h"
#include "core/qlm-store/index/lexicon.h"
#include "tests/support/store/store_fixture.h"

namespace qlm_store {
namespace {

using namespace testing;
using qlm_base::FileStep;
using qlm_domain::SongId;

class DocsTest : public StoreTest {
 protected:
  std::vector<std::string> lexicon_counts() {
    return texts("SELECT word || '=' || songs FROM lexicon ORDER BY word");
  }
  int keys_of(std::string_view word) {
    return *db.query("SELECT count(*) FROM lexicon_deletions WHERE word = ?1", word).value<int>();
  }
};

TEST_F(DocsTest, ADocumentIsSavedUnderItsIdAndReadBack) {
  // This id is above the largest signed 64-bit integer, which is all an SQLite integer holds, so
  // it checks that ids survive the index and give a 16-digit hex file name.
  const SongId id = save(stored_song(UINT64_MAX - 1, "First"));
  db.execute("UPDATE songs SET last_used_at = 7");
  save(stored_song(id.value, "Second"));

  EXPECT_EQ(Songs::get(root, db, id).payload().title(), "Second");
  EXPECT_EQ(Songs::entry(db, id)->path, "songs/fffffffffffffffe.qlmsong");
  // The date is set in the row and is not part of the saved document, so a second save must update
  // the row and not replace it.
  EXPECT_EQ(db.query("SELECT last_used_at FROM songs").value<int>(), 7);

  EXPECT_TRUE(Songs::remove(root, db, id));
  EXPECT_FALSE(Songs::remove(root, db, id));
  EXPECT_THAT([&] { (void)Songs::get(root, db, SongId{171}); },
              fails_with("not found: no song with id 171 in this library"));
}

TEST_F(DocsTest, WhatCannotBeIndexedIsNotWritten) {
  EXPECT_THAT([&] { save(Stored<pb::ShowDocument>{}); },
              fails_with("a shows document with no id cannot be saved"));
  EXPECT_THAT([&] { save(document_of<pb::ThemeDocument>("id: 5")); }, fails_with("a theme's kind is 0"));
  // The refusal has to come before the file is written, or a document would lie on disk with no
  // row.
  EXPECT_THAT(qlm_base::list_directory(root / "themes"), IsEmpty());
}

TEST_F(DocsTest, EachKindFillsItsColumnsAndListsInItsOrder) {
  save(document_of<pb::PlaylistDocument>(R"(id: 1 name: "Undated")"));
  save(document_of<pb::PlaylistDocument>(R"(id: 2 name: "Older" service_date: 19700)"));
  save(document_of<pb::PlaylistDocument>(R"(id: 3 name: "Newer" service_date: 19707)"));
  // Newest service first, and a playlist without a date last.
  EXPECT_THAT(names<Playlists>(), ElementsAre("Newer", "Older", "Undated"));

  save(
      document_of<pb::PassageDocument>("id: 1 book: 43 ranges {chapter: 3 from_verse: 16 to_verse: 70000} "
                                       "ranges {chapter: 4 from_verse: 1 to_verse: 2}"));
  save(document_of<pb::PassageDocument>("id: 2 book: 43 ranges {chapter: 151 from_verse: 1 to_verse: 1}"));
  EXPECT_THAT(names<Passages>(), ElementsAre("151:1-1", "3:16-e,4:1-2"));
  // The first verse is packed as book * 65536 + chapter * 256 + verse: 43 * 65536 + 3 * 256 + 16 =
  // 2818832. Chapter 151 gets 0 instead.
  EXPECT_THAT(db.query("SELECT first_verse FROM passages ORDER BY id").values<int>(),
              ElementsAre(2'818'832, 0));

  save(document_of<pb::ThemeDocument>("id: 9 kind: THEME_KIND_STAGE"));
  EXPECT_THAT(texts("SELECT kind FROM themes"), ElementsAre("stage"));
}

TEST_F(DocsTest, TheTrashKeepsADocumentUntilItsPlaceIsFree) {
  const SongId id = save(stored_song(1, "Trashed"));
  // The lowest id with the top bit set, to catch ids handled as signed.
  const SongId high = save(stored_song(1ULL << 63, "High"));
  EXPECT_EQ(Songs::restore(root, db, id), RestoreOutcome::NotInTrash);
  EXPECT_TRUE(Songs::trash(root, db, id));
  EXPECT_TRUE(Songs::trash(root, db, high));
  EXPECT_THAT(names<Songs>(), IsEmpty());

  dir.write("root/trash/songs/0000000000000002.qlmsong", "damaged");
  // The content is sound, but the name is not the 16-digit form of its id, so the listing below
  // passes over it as it does over the damaged file.
  dir.write("root/trash/songs/ab.qlmsong", encode_document(stored_song(0xab, "Misnamed")));
  using Item = Trashed<pb::SongDocument>;
  EXPECT_THAT(Songs::trashed(root), ElementsAre(Field(&Item::id, high), Field(&Item::id, id)));
  EXPECT_THROW(Songs::restore(root, db, SongId{2}), StoreError);

  save(stored_song(1, "Usurper"));
  // A refused restore leaves the trashed copy where it is; the later restore depends on that.
  EXPECT_EQ(Songs::restore(root, db, id), RestoreOutcome::Occupied);
  // Removed and not trashed, so the copy of the same id already in the trash is left alone.
  Songs::remove(root, db, id);
  EXPECT_EQ(Songs::restore(root, db, id), RestoreOutcome::Restored);
  EXPECT_THAT(names<Songs>(), ElementsAre("Trashed"));
}

TEST_F(DocsTest, AFileThatCannotBeExaminedIsNotTakenForMissing) {
  const SongId id = save(stored_song(1, "Trashed"));
  Songs::trash(root, db, id);
  save(stored_song(1, "Live"));
  // Only the live path fails to be examined. Were the error read as "no such file", restore could
  // overwrite the live song with the trashed one.
  const qlm_base::ScopedFileFault fault([&](FileStep step, const auto& path) {
    return step == FileStep::stat && path == Songs::path_of(root, id) ? EIO : 0;
  });
  EXPECT_THAT([&] { Songs::trash(root, db, id); }, fails_with("Input/output error"));
  EXPECT_THAT([&] { Songs::restore(root, db, id); }, fails_with("Input/output error"));
  EXPECT_THAT(names<Songs>(), ElementsAre("Live"));
}

TEST_F(DocsTest, TheLexiconCountsSongsAsTheyChange) {
  const SongId first = save(stored_song(1, "Grace", {"grace, GRACE", "it's Éden"}));
  const SongId second = save(stored_song(2, "Grace", {"naïve-ish"}));
  // A song counts once for a word however often it has it, in title or lines and in either case.
  // Words sort by their UTF-8 bytes, which puts é after z.
  EXPECT_THAT(lexicon_counts(), ElementsAre("grace=2", "ish=1", "naïve=1", "éden=1"));
  // The word itself, 5 keys with one letter deleted and 10 with two deleted make 16.
  EXPECT_EQ(keys_of("grace"), 16);

  // Saving again takes off the old words before adding the new: naïve goes, grace falls to 1 and
  // ish stays at 1.
  save(stored_song(2, "Peace", {"ish"}));
  EXPECT_THAT(lexicon_counts(), ElementsAre("grace=1", "ish=1", "peace=1", "éden=1"));
  Songs::trash(root, db, first);
  Songs::remove(root, db, second);
  EXPECT_THAT(lexicon_counts(), IsEmpty());
  EXPECT_THAT(texts("SELECT key FROM lexicon_deletions"), IsEmpty());
}

TEST_F(DocsTest, ARebuildMendsALexiconThatIsOutOfStep) {
  save(stored_song(1, "Amazing Grace", {"sweet"}));
  // Damages both tables in both directions: a wrong count, a missing word, missing keys, and words
  // and keys that no song has.
  db.execute_script(
      "UPDATE lexicon SET songs = 9 WHERE word = 'amazing'; DELETE FROM lexicon WHERE word = 'sweet';"
      "DELETE FROM lexicon_deletions WHERE word = 'grace'; INSERT INTO lexicon VALUES ('stale', 2);"
      "INSERT INTO lexicon_deletions VALUES ('stale', 'stale'), ('orphn', 'orphan');");
  lexicon::rebuild(db);
  EXPECT_THAT(lexicon_counts(), ElementsAre("amazing=1", "grace=1", "sweet=1"));
  EXPECT_THAT(texts("SELECT DISTINCT word FROM lexicon_deletions ORDER BY word"),
              ElementsAre("amazing", "grace", "sweet"));
  EXPECT_EQ(keys_of("grace"), 16);
}

TEST_F(DocsTest, ARowItsTextAndItsWordsChangeTogetherOrNotAtAll) {
  save(stored_song(1, "Before"));
  // FAIL stops the statement but, unlike ABORT, undoes nothing it has done, so the old state
  // returns only if the save rolls back itself.
  db.execute_script(
      "CREATE TRIGGER refuse BEFORE INSERT ON lexicon_deletions BEGIN SELECT RAISE(FAIL, 'no room'); END");
  EXPECT_THAT([&] { save(stored_song(1, "After")); }, fails_with("index a lexicon word: no room"));
  // UNION ALL keeps both titles, one from each table; a plain UNION would merge them and hide a
  // missing row.
  EXPECT_THAT(texts("SELECT title FROM songs UNION ALL SELECT title FROM songs_text"),
              ElementsAre("Before", "Before"));
  EXPECT_THAT(lexicon_counts(), ElementsAre("before=1"));
}

}  // namespace
}  // namespace qlm_store
