/*
 * Runs the trash model against a test engine: moving a song to Trash, undoing, restoring and being
 * refused. The checks read the sheet, the toast and the playlists, because undo and restore differ
 * in what they do to the playlists.
 */
#include "models/chrome/toast_model.h"
#include "models/editor/document_ref.h"
#include "models/library/trash/library_trash_model.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/models/model_test.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using namespace qlm_test;

class TrashTest : public ModelTest {
 protected:
  // Runs after the members below are initialized, so the song already exists when the model
  // starts.
  TrashTest() { trash.start(); }

  // Asks the engine itself, so the checks rest on the stored playlist and not on a model's copy.
  int itemCount(std::uint64_t playlist) const {
    return engine.call<pb::GetPlaylistRequest>("playlist: {}", playlist).playlist().items_size();
  }

  ToastModel toast{clock};
  LibraryTrashModel trash{core, toast};
  const std::uint64_t song = add_song(engine, "Abide");
  const TrashTarget target = TrashTarget::ofDocument(songRef(song));
};

TEST_F(TrashTest, UndoPutsASongBackInItsPlaylistsAndRestoreDoesNot) {
  const auto sunday = add_playlist(engine, "Sunday", {song_item(song)});
  add_playlist(engine, "Evening", {song_item(song)});
  // The name already carries quotes and the sheet adds its own, hence the doubled pair in its
  // title; the toast shows the name as given.
  trash.moveToTrash(target, "“Abide”");
  ASSERT_TRUE(trash.sheet());
  EXPECT_EQ(trash.sheet()->title(), "Move ““Abide”” to Trash?");
  EXPECT_EQ(trash.sheet()->body(), "It's in 2 playlists. Moving it to Trash removes it from them.");
  trash.confirmSheet();
  EXPECT_EQ(toast.current()->text(), "“Abide” moved to Trash");
  EXPECT_EQ(itemCount(sunday), 0);
  EXPECT_TRUE(trash.undoLastTrash());
  EXPECT_EQ(itemCount(sunday), 1);

  // Undo has put the song back into Sunday, so this second move removes it again, and the count of
  // 0 after restoring shows that restoring leaves playlists alone.
  trash.moveToTrash(target, "Abide");
  trash.confirmSheet();
  // Asserted because the next line takes the front item, which needs a list that is not empty.
  ASSERT_EQ(trash.buttonTitle(), "Trash 1");
  trash.restore(trash.items->front());
  EXPECT_EQ(toast.current()->text(), "Abide restored");
  EXPECT_EQ(itemCount(sunday), 0);
  EXPECT_FALSE(trash.undoLastTrash());
}

TEST_F(TrashTest, AMoveWithoutAToastNeverRunsAnotherToastsUndo) {
  bool isUndone = false;
  toast.show({.name = "Psalm 23", .action = "added", .undo = [&] { isUndone = true; }});
  // The blank name keeps the move from showing a toast, so the Psalm 23 toast and its undo are
  // still current. The song is in no playlist, and the move goes through without confirmation.
  trash.moveToTrash(target, " ");
  EXPECT_EQ(trash.items->size(), 1);
  EXPECT_FALSE(trash.undoLastTrash());
  EXPECT_FALSE(isUndone);
}

TEST_F(TrashTest, RefusalsAreToasted) {
  // An id 100 past the fixture's song stands for one that does not exist.
  const pb::DocumentRef missing = songRef(song + 100);
  trash.moveToTrash(TrashTarget::ofDocument(missing), "Gone");
  EXPECT_FALSE(trash.sheet());
  // Checks just the start, since the reason for the refusal follows.
  EXPECT_TRUE(toast.current()->text().startsWith("Gone wasn't moved to Trash. "));
  EXPECT_FALSE(trash.duplicate(missing, "Gone"));
  EXPECT_TRUE(toast.current()->text().startsWith("Gone wasn't duplicated. "));
}

}  // namespace
}  // namespace qlm
