// Real directories and real inotify events, on a clock that the test turns.
#include "core/qlm-store/hot_folders/watch_state.h"

#include <atomic>

#include "core/qlm-base/text/text.h"
#include "core/qlm-store/hot_folders/hot_folders.h"
#include "core/qlm-store/hot_folders/watcher.h"
#include "tests/support/store/media_test.h"

namespace qlm_store::hot_folders {
namespace {

using namespace media;

// Drives a WatchState by hand, without the watcher's thread. A test changes the disk, then a pass
// takes the events, turns the clock and ticks.
class HotFolders : public MediaTest {
 protected:
  // Events are taken at the old time and the tick runs at the new one, so a file first seen in
  // this pass has already aged by the given time when tick looks at it.
  void pass(std::uint64_t milliseconds) {
    state.take_events();
    now_ns += milliseconds * 1'000'000;
    state.tick();
    finish_jobs();
  }
  // The first test shows the bounds: a file is still left out 1000 ms after its last growth and is
  // taken in at 1500 ms.
  void settle() { pass(1500); }

  MediaId drop(const std::string& hint) {
    sound(root / hint, hint);
    settle();
    // Throws if the file was not taken in, so a test cannot go on with an id that does not exist.
    return db.query("SELECT id FROM media WHERE path_hint = ?1", hint).value<MediaId>().value();
  }

  std::vector<std::string> rows() { return texts("SELECT path_hint || ' ' || status FROM media ORDER BY 1"); }

  // Declared before the state, whose constructor may already read the clock while it walks the
  // folders.
  std::uint64_t now_ns = 0;
  WatchState state{library, jobs, heard, [this] { return now_ns; }};
};

TEST_F(HotFolders, TakeInAFileOnlyOnceItHasStoppedGrowing) {
  const fs::path file = sound("root/media/one.mp3", "1");
  // Names that ignored() drops. The capitals show that ASCII case is folded, and a 0xFF byte never
  // occurs in UTF-8.
  for (const char* name : {".hidden.mp3", "~$lock.mp3", "a.mp3.PART", "b.TMP", "Thumbs.db", "\xFF.mp3"})
    sound(root / "media" / name, name);
  // This name passes ignored(), so it is left to media::add to turn it away.
  dir.write("root/media/notes.txt", "not media");
  pass(1000);
  // Growth restarts the wait. At the next check the file is 2000 ms old but has been still for
  // only 1000 ms, and 500 ms more complete the 1500.
  qlm_base::File::append(file).write("more");
  pass(1000);
  EXPECT_THAT(rows(), IsEmpty());
  pass(500);
  EXPECT_THAT(rows(), ElementsAre("media/one.mp3 ok"));

  // The same bytes under a second name lead to the existing row, whose own file is still there, so
  // the copy is passed over.
  fs::copy(file, root / "media/copy.mp3");
  settle();
  EXPECT_THAT(rows(), ElementsAre("media/one.mp3 ok"));
}

TEST_F(HotFolders, WaitForACopyThatStallsUntilItsWriterLetsGo) {
  {
    // The file stays open until the end of this block, where closing it produces the event that
    // releases it.
    qlm_base::File copy = qlm_base::File::create(root / "media/slow.mp3");
    copy.write("ID3 the first part");
    settle();
    // That makes 3000 ms without growth, twice what a closed file needs, and the open writer still
    // holds the file back.
    settle();
    EXPECT_THAT(rows(), IsEmpty());
    copy.write(" and the rest");
  }
  pass(1000);
  EXPECT_THAT(rows(), IsEmpty());
  pass(500);
  // The two writes are 18 and 13 bytes, so a size of 31 shows that the row was made from the
  // finished file.
  EXPECT_THAT(texts("SELECT path_hint || ' ' || size FROM media"), ElementsAre("media/slow.mp3 31"));
}

TEST_F(HotFolders, FollowRenamedFilesAndFolders) {
  const MediaId id = drop("media/Öld/sub/one.mp3");
  // Ölder starts with the letters of Öld, so a rename that matched by bare prefix would move this
  // row too.
  drop("media/Ölder/two.mp3");
  fs::rename(root / "media/Öld/sub/one.mp3", root / "media/Öld/sub/uno.mp3");
  // No time passes, so the rename has to be followed when its events are taken and not after a
  // wait.
  pass(0);
  fs::rename(root / "media/Öld", root / "media/.New");
  pass(0);
  EXPECT_EQ(get(db, id).ref.path_hint, "media/.New/sub/uno.mp3");

  // Taking this file in shows that the moved folder is still watched under its new name. The 3000
  // ms after it would turn a path still held as lost into a missing one.
  drop("media/.New/sub/three.mp3");
  pass(3000);
  EXPECT_THAT(rows(), ElementsAre("media/.New/sub/three.mp3 ok", "media/.New/sub/uno.mp3 ok",
                                  "media/Ölder/two.mp3 ok"));
}

TEST_F(HotFolders, AskForRelinkingOnlyIfADeletedFileStaysAway) {
  drop("media/back.mp3");
  drop("media/gone.mp3");
  fs::remove(root / "media/back.mp3");
  fs::remove(root / "media/gone.mp3");
  pass(0);
  EXPECT_THAT(rows(), ElementsAre("media/back.mp3 missing", "media/gone.mp3 missing"));

  // Settling takes 1500 of the 3000 ms hold, so relinking has not been asked for yet. The next
  // 1500 ms complete it.
  drop("media/back.mp3");
  EXPECT_THAT(heard->relinks.copy(), IsEmpty());
  pass(1500);
  EXPECT_THAT(heard->relinks.copy(), ElementsAre("media/gone.mp3"));
  EXPECT_THAT(rows(), ElementsAre("media/back.mp3 ok", "media/gone.mp3 missing"));
}

TEST_F(HotFolders, HoldAFileThatMovedOutInCaseItComesBackElsewhere) {
  drop("media/away.mp3");
  drop("media/round.mp3");
  fs::rename(root / "media/away.mp3", dir / "away.mp3");
  fs::rename(root / "media/round.mp3", dir / "round.mp3");
  pass(500);
  fs::rename(dir / "round.mp3", root / "media/trip.mp3");
  settle();
  EXPECT_THAT(rows(), ElementsAre("media/away.mp3 ok", "media/trip.mp3 ok"));
  // The file was lost at 0 ms, and 500, 1500 and 1000 ms add up to the hold of 3000. Marking it
  // missing and asking for relinking fall in one tick, because the request keeps the time of the
  // loss.
  pass(1000);
  EXPECT_THAT(rows(), ElementsAre("media/away.mp3 missing", "media/trip.mp3 ok"));
  EXPECT_THAT(heard->relinks.copy(), ElementsAre("media/away.mp3"));
}

TEST_F(HotFolders, CatchUpAfterEventsWereLost) {
  drop("media/deleted.mp3");
  const MediaId moved = drop("media/moved.mp3");
  // Unlike events, which the kernel cannot fold into one, until its queue is full.
  const int capacity = std::stoi(qlm_base::read_file("/proc/sys/fs/inotify/max_queued_events"));
  std::array noise{qlm_base::File::create(root / "media/.a"), qlm_base::File::create(root / "media/.b")};
  // Runs once more than the queue has places. The names are hidden, so the noise itself adds no
  // rows.
  for (int event = 0; event <= capacity; ++event) noise[event % 2].write("x");

  // The queue is full by now, so these changes have to be found by walking the disk.
  fs::remove(root / "media/deleted.mp3");
  sound("root/media/new/one.mp3", "1");
  fs::rename(root / "media/moved.mp3", root / "media/new/moved.mp3");
  pass(3000);
  EXPECT_THAT(rows(),
              ElementsAre("media/deleted.mp3 missing", "media/new/moved.mp3 ok", "media/new/one.mp3 ok"));
  EXPECT_EQ(get(db, moved).ref.path_hint, "media/new/moved.mp3");
}

TEST_F(HotFolders, ThatAreNestedOrShallowEachKeepTheirOwnFiles) {
  const HotFolderId inner = state.add_folder("./media//Loops/", true);
  EXPECT_EQ(
      db.query("SELECT folder_id FROM media WHERE id = ?1", drop("media/Loops/one.mp3")).value<HotFolderId>(),
      inner);
  EXPECT_TRUE(state.remove_folder(inner));
  // The inner folder is gone, yet the file is taken in because an outer folder still covers it.
  drop("media/Loops/two.mp3");
  // Adding a removed folder again gives it its former id, and this plain spelling names the same
  // folder as the untidy one above.
  EXPECT_EQ(state.add_folder("media/Loops", true), inner);

  sound("root/Shallow/there.mp3", "there");
  // Must not show up in the rows, since Shallow is added without its subfolders.
  sound("root/Shallow/deep/unseen.mp3", "unseen");
  state.add_folder("Shallow", false);
  settle();
  EXPECT_THAT(rows(),
              ElementsAre("Shallow/there.mp3 ok", "media/Loops/one.mp3 ok", "media/Loops/two.mp3 ok"));
  EXPECT_THAT([&] { state.add_folder(".", true); }, fails_with("the hint must name a folder, not the root"));
}

using Watcher = MediaTest;

// Clock ticks that the watcher's thread has spent on the processor.
std::uint64_t watcher_cpu_ticks() {
  // Linux lists each thread of the process here, with its name in the file comm.
  for (const std::string& task : qlm_base::list_directory("/proc/self/task")) {
    const fs::path folder = fs::path("/proc/self/task") / task;
    if (qlm_base::trim(qlm_base::read_file(folder / "comm")) != "mg-hotfolder") continue;
    // The fields after the name, which is in parentheses: user and system time are the 12th and 13th.
    const std::string stat = qlm_base::read_file(folder / "stat");
    // Searching from the back copes with a parenthesis inside the name. The 2 skips the closing
    // one and the space after it.
    const std::string after_name = stat.substr(stat.rfind(')') + 2);
    const auto fields = qlm_base::split(after_name, " ");
    return std::stoull(std::string(fields.at(11))) + std::stoull(std::string(fields.at(12)));
  }
  throw std::runtime_error("no watcher thread");
}

// A video on air is read all the time. That must neither keep its folder from falling quiet nor keep
// the watcher busy.
TEST_F(Watcher, StaysQuietWhileAFileIsBeingPlayed) {
  const fs::path playing = sound("root/media/playing.mp3", "playing");
  const HotFolderWatcher watcher(library, jobs, heard);
  std::atomic<bool> stopped = false;
  const std::jthread player([&] {
    while (!stopped) {
      std::ignore = qlm_base::read_file(playing);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  sound("root/media/dropped.mp3", "dropped");
  EXPECT_TRUE(qlm_test::wait_for([&] { return texts("SELECT path_hint FROM media").size() == 2; }));

  const std::uint64_t before = watcher_cpu_ticks();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // At the usual 100 ticks a second, 5 ticks are 50 ms, a tenth of the time slept.
  EXPECT_LE(watcher_cpu_ticks() - before, 5U);
  // The thread's loop looks at this flag alone, so without it the join on destruction would never
  // return.
  stopped = true;
}

}  // namespace
}  // namespace qlm_store::hot_folders
