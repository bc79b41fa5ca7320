/*
 * Moves items between the media folder and trash/media, where each has a folder named after its id
 * with record.json and, if the item owned one, its file. A trashing that stopped half way is
 * imitated by trashing an item and inserting its row again, so that row and trash folder exist
 * together. Triggers and deleted files make single steps fail, and edit_record alters a record the
 * way a library from elsewhere might bring it.
 */
#include "core/qlm-store/media/trash/trash.h"

#include "core/qlm-base/text/text.h"
#include "tests/support/store/media_test.h"

namespace qlm_store::media {
namespace {

class MediaTrash : public MediaTest {
 protected:
  fs::path folder_of(MediaId id) const { return root / "trash/media" / id.to_string(); }

  void edit_record(MediaId id, std::string_view from, std::string_view to) const {
    const fs::path record = folder_of(id) / "record.json";
    dir.write(record, qlm_base::replace_all(qlm_base::read_file(record), from, to));
  }
};

TEST_F(MediaTrash, RestoresTheSameRowTagsAndBytes) {
  // The second file has the name of the record itself, and both must fit in one folder without
  // either overwriting the other.
  for (const std::string name : {"hymn.mp3", "record.json"}) {
    const MediaId id = import_and_hash(sound(name, name));
    db.execute("INSERT INTO media_tags VALUES (?1, 'advent')", id);
    const MediaItem before = get(db, id);

    ASSERT_TRUE(trash(library, db, id));
    EXPECT_FALSE(trash(library, db, id));
    EXPECT_FALSE(fs::exists(root / "media" / name));
    EXPECT_THAT(trashed(library), ElementsAre(TrashedMedia{id, name, MediaKind::Audio}));

    EXPECT_EQ(restore(library, db, id), RestoreOutcome::Restored);
    EXPECT_EQ(get(db, id), before);
    EXPECT_THAT(tags(db, id), ElementsAre("advent"));
    EXPECT_EQ(qlm_base::read_file(root / "media" / name), "ID3" + name);
    EXPECT_EQ(restore(library, db, id), RestoreOutcome::NotInTrash);
  }
}

TEST_F(MediaTrash, TrashingAgainAfterACrashKeepsTheOnlyCopy) {
  const MediaId id = import(sound("hymn.mp3", "only")).id;
  const ListedMedia row = get_listed(db, id);
  trash(library, db, id);
  // The file has moved but the row is still there, as after a stop just before the DELETE.
  insert_row(db, row, std::nullopt);

  // The folder of the first attempt is cleared on the way, and it holds the only copy, which has
  // to be brought out before that.
  ASSERT_TRUE(trash(library, db, id));
  ASSERT_EQ(restore(library, db, id), RestoreOutcome::Restored);
  EXPECT_EQ(qlm_base::read_file(root / "media/hymn.mp3"), "ID3only");
}

TEST_F(MediaTrash, ATrashingThatStoppedHalfWayIsPutBackBeforeTheTrashIsEmptied) {
  const MediaId stranded = import(sound("a/hymn.mp3", "only")).id;
  const MediaId doubled = import(sound("b/psalm.mp3", "twice")).id;
  for (const MediaId id : {stranded, doubled}) {
    const ListedMedia row = get_listed(db, id);
    trash(library, db, id);
    insert_row(db, row, std::nullopt);
  }
  // Takes the place of the second item's file, so that item has a file in both places while the
  // first has one only in the trash.
  const fs::path squatter = sound("root/media/psalm.mp3", "new");

  EXPECT_THAT(put_back_unfinished_trashing(library, db), ElementsAre(stranded));
  EXPECT_EQ(qlm_base::read_file(root / "media/hymn.mp3"), "ID3only");
  EXPECT_EQ(get(db, stranded).ref.path_hint, "media/hymn.mp3");
  EXPECT_THAT(trashed(library), ElementsAre(TrashedMedia{doubled, "psalm.mp3", MediaKind::Audio}));
  // The doubled item is met again and left again, so a repeated run changes nothing.
  EXPECT_TRUE(put_back_unfinished_trashing(library, db).empty());
  EXPECT_EQ(qlm_base::read_file(squatter), "ID3new");
}

TEST_F(MediaTrash, AFailedMoveEitherWayChangesNothing) {
  const MediaId id = import(sound("hymn.mp3", "1")).id;
  // The DELETE comes after the move, so by the time it is refused the file has to travel back and
  // the folder has to go.
  db.execute_script("CREATE TRIGGER refuse BEFORE DELETE ON media BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_THAT([&] { trash(library, db, id); }, fails_with("trash media"));
  EXPECT_THAT(media_folder(), ElementsAre("hymn.mp3"));
  EXPECT_THAT(trashed(library), IsEmpty());

  db.execute_script("DROP TRIGGER refuse");
  trash(library, db, id);
  // With its file gone, restoring fails at the move, after the row was inserted, and the
  // transaction has to take that row back.
  fs::remove(folder_of(id) / "hymn.mp3");
  EXPECT_THAT([&] { restore(library, db, id); }, fails_with("move "));
  EXPECT_FALSE(try_get(db, id));
}

TEST_F(MediaTrash, DoesNotRestoreOverAFileOrBesideItsTwin) {
  const MediaId id = import(sound("hymn.mp3", "1")).id;
  trash(library, db, id);
  const fs::path squatter = sound("root/media/hymn.mp3", "2");
  EXPECT_EQ(restore(library, db, id), RestoreOutcome::Occupied);
  fs::remove(squatter);
  import(sound("twin.mp3", "1"));
  // The place is free now, but the twin has the same bytes under another name, and one content is
  // not catalogued twice.
  EXPECT_EQ(restore(library, db, id), RestoreOutcome::Occupied);
  EXPECT_EQ(trashed(library).size(), 1U);
}

TEST_F(MediaTrash, LeavesAFileThatIsNotTheItems) {
  const MediaId lost = import(sound("a/hymn.mp3", "1")).id;
  lose(lost);
  import(sound("b/hymn.mp3", "2"));
  trash(library, db, lost);
  EXPECT_THAT(media_folder(), ElementsAre("hymn.mp3"));

  const fs::path outside = sound("elsewhere/far.mp3", "3");
  // The item is imported through a link whose target lies outside the root, and emptying the trash
  // must not reach that target.
  fs::create_directory_symlink(outside.parent_path(), root / "linked");
  trash(library, db, import(root / "linked/far.mp3").id);
  EXPECT_EQ(empty_trash(library), 2U);
  EXPECT_TRUE(fs::exists(outside));
}

TEST_F(MediaTrash, ARecordCannotLeadOutOfTheLibrary) {
  const fs::path victim = dir.write("victim", "mine");
  // Each edit leads one path of the record out of the library: the place to restore to, the file
  // in the trash folder and the thumbnail.
  const std::pair<std::string, std::string> edits[] = {
      {R"("path_hint": "media/)", R"("path_hint": "../)"},
      {R"("file": "hymn.mp3")", R"("file": "../../../../victim")"},
      {R"("thumb_path": null)", fmt::format(R"("thumb_path": "{}")", victim.string())}};
  for (const auto& [from, to] : edits) {
    const MediaId id = import(sound("hymn.mp3", from)).id;
    trash(library, db, id);
    edit_record(id, from, to);
    EXPECT_THAT([&] { restore(library, db, id); }, fails_with("is not a plain relative path"));
    // Deleting works without a readable record, but then follows no path from it, so the victim
    // stays.
    EXPECT_TRUE(delete_trashed(library, id));
    EXPECT_TRUE(fs::exists(victim));
  }

  // A plain path may still pass through a linked folder.
  fs::create_directory_symlink(victim.parent_path(), root / "linked");
  const MediaId id = import(sound("hymn.mp3", "linked")).id;
  trash(library, db, id);
  edit_record(id, R"("path_hint": "media/)", R"("path_hint": "linked/new/)");
  // The folder new does not exist yet, so the link above it is what gets judged. The refusal has
  // to come before any folder is made and must leave neither a row nor a loss in the trash.
  EXPECT_THAT([&] { restore(library, db, id); }, fails_with("its folder is not under the library root"));
  EXPECT_FALSE(fs::exists(victim.parent_path() / "new"));
  EXPECT_FALSE(try_get(db, id));
  EXPECT_EQ(trashed(library).size(), 1U);
}

}  // namespace
}  // namespace qlm_store::media
