/*
 * Checks how a library root, its install directory and its index are tied together, using real
 * files and processes. The marker in the root holds the library's id, and the id names the install
 * directory where the index and the lock live. A copied root therefore shares its original's index
 * until it gets a new identity, and the index has to tell the two apart. The hot folder sidecar
 * travels with the root and is reconciled into the index's table.
 */
#include "core/qlm-store/library/library.h"

#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-base/files.h"
#include "core/qlm-store/hot_folders/reconcile.h"
#include "core/qlm-store/library/instance_lock.h"
#include "core/qlm-store/library/root_record.h"
#include "tests/support/store/store_fixture.h"
#include "tests/support/wait_for.h"

namespace qlm_store {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using qlm_base::list_directory;

class LibraryTest : public StoreTest {
 protected:
  // Uses one install base for every root, so two roots with the same id end up in the same install
  // directory.
  Library open(const fs::path& folder) { return Library::open(folder, dir / "installs"); }

  // The marker is copied along, so the copy opens under the original's id.
  Library copy_of_root() {
    fs::copy(root, dir / "copy", fs::copy_options::recursive);
    return open(dir / "copy");
  }

  // Puts the rows in unchecked, which lets a test write rows that are not valid.
  void write_sidecar(const std::string& rows) {
    dir.write("root/hot-folders.json", R"({"hot_folders":[)" + rows + "]}");
  }

  static std::string sidecar_row(const std::string& id, const std::string& hint, bool enabled = true) {
    // Doubled braces are how fmt writes a literal brace, and a bool comes out as JSON's true or
    // false.
    return fmt::format(R"({{"id":"{}","hint":"{}","recursive":true,"enabled":{}}})", id, hint, enabled);
  }
};

TEST_F(LibraryTest, OpeningLaysOutTheRootAndAPrivateInstallDirectory) {
  EXPECT_THAT(list_directory(root),
              ElementsAre("bibles", "hot-folders.json", "library.json", "media", "passages", "playlists",
                          "shows", "songs", "themes", "transitions", "trash"));
  EXPECT_EQ(qlm_base::read_file(root / "library.json"),
            fmt::format(R"({{"library_id":"{}"}})", library.id()));
  // Opening the root a second time must read the id back from the marker and not make a new one.
  EXPECT_EQ(open(root).install_dir(), dir / "installs" / library.id().to_string());
  EXPECT_THAT(list_directory(library.install_dir()), IsSupersetOf({"cache", "library.sqlite"}));
  // No permission for group or others.
  EXPECT_EQ(fs::status(dir / "installs").permissions(), fs::perms::owner_all);
  EXPECT_EQ(db.query("SELECT count(*) FROM schema_version").value<int>(), 15);
}

TEST_F(LibraryTest, AMarkerMustSpellItsIdExactly) {
  // The last case parses to a valid number, but the spelling differs from the one the id is
  // written in, so it is refused as well.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a library marker"},
      {"{}", "not a library marker: missing field `library_id`"},
      {R"({"library_id":"xyz"})", R"(library_id "xyz" is not hex: invalid digit found in string)"},
      {R"({"library_id":"0000000000000000"})", "library_id is zero"},
      {R"({"library_id":"00000000000000FF"})", "not the sixteen lowercase hex digits of 00000000000000ff"},
  };
  for (const auto& [marker, sentence] : cases) {
    dir.write("root/library.json", marker);
    EXPECT_THAT([&] { open(root); }, fails_with(sentence));
  }
  // Only the id's spelling is strict: spaces and an unknown field are accepted, and ff reads as
  // 255.
  dir.write("root/library.json", R"({ "library_id": "00000000000000ff", "later": 1 })");
  EXPECT_EQ(open(root).id(), LibraryId{255});
}

TEST_F(LibraryTest, AMarkerThatCouldNotBeWrittenDoesNotBlockTheNextOpening) {
  {
    // Every write fails as if the disk were full, until the end of this block.
    const qlm_base::ScopedFileFault full(
        [](auto step, const auto&) { return step == qlm_base::FileStep::write ? ENOSPC : 0; });
    EXPECT_THAT([&] { open(dir / "new"); }, fails_with("No space left"));
  }
  // An empty marker left behind by the failed attempt would be refused here as not a library
  // marker.
  EXPECT_TRUE(open(dir / "new").id());
}

TEST_F(LibraryTest, ASecondProcessIsRefusedUntilTheLockIsReleased) {
  {
    const auto lock = LibraryLock::acquire(library.install_dir());
    // A real second process is needed to show that the lock works across processes. The child
    // reports through its exit code: 0 for the expected refusal, 1 if it got the lock, 2 for
    // another message.
    const pid_t child = fork();
    if (child == 0) {
      try {
        (void)LibraryLock::acquire(library.install_dir());
        // _exit ends the child without running the exit handlers and static destructors it shares
        // with the test program.
        _exit(1);
      } catch (const LibraryLockError& error) {
        _exit(std::string_view(error.what()).starts_with("this library is already open") ? 0 : 2);
      }
    }
    int status = -1;
    // Waiting also makes sure that the child, which got copies of the parent's descriptors from
    // fork, is gone before the lock is tried again below.
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
  }
  EXPECT_NO_THROW((void)LibraryLock::acquire(library.install_dir()));
}

// A program that the engine starts, such as a video converter, must not keep the library locked.
TEST_F(LibraryTest, AProgramStartedWhileTheLockIsHeldDoesNotInheritIt) {
  // Lives outside the block because the child must outlast the lock and be ended afterwards.
  pid_t child = 0;
  {
    const auto lock = LibraryLock::acquire(library.install_dir());
    const char* argv[] = {"sleep", "60", nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
  }
  // posix_spawn returns as soon as the child's new program is mapped, a moment before the kernel
  // closes the descriptors marked close-on-exec; the program's name is set after that.
  ASSERT_TRUE(qlm_test::wait_for([&] {
    const auto comm = qlm_base::read_file_if_present(fmt::format("/proc/{}/comm", child));
    return comm && *comm == "sleep\n";
  }));
  // Even then the lock's file is let go only as the child returns to its new program, which a
  // loaded machine can delay; a child that had inherited the lock would hold it for its whole
  // minute, far beyond this wait.
  EXPECT_TRUE(qlm_test::wait_for([&] {
    try {
      (void)LibraryLock::acquire(library.install_dir());
      return true;
    } catch (const LibraryLockError&) {
      return false;
    }
  }));
  // Ends the sleep early, and the wait that follows reaps it so that no zombie stays behind.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(InstallBase, LiesInTheDesktopsDataFolder) {
  const auto put = [](const char* name, const char* value) {
    // A null value stands for a variable that is not set, which is different from one set to an
    // empty string.
    value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  };
  const auto saved = [](const char* name) {
    const char* value = getenv(name);
    // Copied into a string, because a later setenv or unsetenv may invalidate the pointer that
    // getenv gave.
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  // The environment belongs to the whole process, so both values are put back at the end for the
  // tests that follow.
  const auto data_home = saved("XDG_DATA_HOME");
  const auto home = saved("HOME");
  const auto with = [&](const char* data_home, const char* home) {
    put("XDG_DATA_HOME", data_home);
    put("HOME", home);
    return install_base();
  };

  // An absolute XDG_DATA_HOME wins over HOME.
  EXPECT_EQ(with("/data", "/home/a"), "/data/Quillmere/libraries");
  // A relative value is to be ignored.
  EXPECT_EQ(with("data", "/home/a"), "/home/a/.local/share/Quillmere/libraries");
  EXPECT_EQ(with(nullptr, "/home/a"), "/home/a/.local/share/Quillmere/libraries");
  // An empty HOME counts as not set and gives the same message. The cast gives both list elements
  // one type, which nullptr beside a literal would not.
  for (const char* no_home : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_THAT(
        [&] { with(nullptr, no_home); },
        fails_with(
            "resolve the Quillmere data directory: HOME is not set in the environment: HOME is not set"));
  }
  put("XDG_DATA_HOME", data_home ? data_home->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

TEST_F(LibraryTest, AnIndexThatCannotBeUsedSaysWhy) {
  // One version above the newest this build knows, as a later build would leave it.
  db.execute("INSERT INTO schema_version VALUES (16, 0)");
  EXPECT_THAT([&] { (void)library.connect(); },
              fails_with("database is at schema version 16, this build knows 15"));
  // Forgets versions 12 and up but keeps what they did to the tables, so migration 12 runs again
  // over its own results and fails.
  db.execute("DELETE FROM schema_version WHERE version > 11");
  EXPECT_THAT([&] { (void)library.connect(); }, fails_with("migration 12 (0012_transitions.sql) failed"));
  // SQLite does not read a file until the first statement needs it, so the damage shows up at the
  // journal_mode step.
  const auto garbage = dir.write("garbage.sqlite", std::string(4096, 'x'));
  EXPECT_THAT([&] { (void)Db::open(garbage); }, fails_with("journal_mode: database is corrupt"));
}

TEST_F(LibraryTest, OpeningFillsUnreadColumnsAndNothingElse) {
  save(document_of<pb::SongDocument>(R"(id: 1 title: "Kept" key: "G")"));
  // Song 2 keeps its row but loses its file, so there is nothing to fill its key from.
  fs::remove(Songs::path_of(root, save(stored_song(2, "Lost"))));
  // NULL marks the key as unread. The odd time of 5 shows whether the filling touches anything
  // else.
  db.execute("UPDATE songs SET key = NULL, updated_at = 5");
  (void)library.open_index();
  EXPECT_THAT(texts("SELECT coalesce(key, 'unread') || updated_at FROM songs ORDER BY id"),
              ElementsAre("G5", "unread5"));
}

TEST_F(LibraryTest, ACopyIsRecognisedWhileItsOriginalExists) {
  EXPECT_EQ(verify_root(library, db), RootVerdict(Adopted{}));
  const Library copy = copy_of_root();
  // The verdict names the recorded root first and the root being checked second. Both share `db`,
  // since they have the same id.
  EXPECT_EQ(verify_root(copy, db), RootVerdict(Copied{root, copy.root()}));

  // Adopting turns the roles around: from here on the original is the one reported as a copy.
  adopt_root(copy, db);
  EXPECT_EQ(verify_root(copy, db), RootVerdict(Adopted{}));
  EXPECT_EQ(verify_root(library, db), RootVerdict(Copied{copy.root(), root}));

  // Once the recorded root is gone there is no original to be a copy of, so the remaining root is
  // adopted.
  fs::remove_all(copy.root());
  EXPECT_EQ(verify_root(library, db), RootVerdict(Adopted{}));
}

TEST_F(LibraryTest, AMovedRootIsTheSameLibraryEvenWithACopyInItsOldPlace) {
  (void)verify_root(library, db);
  // The index has already recorded the old path. A copy then takes that path, so a check by path
  // alone would take the copy for the library and the moved root for a copy.
  fs::rename(root, dir / "moved");
  fs::copy(dir / "moved", root, fs::copy_options::recursive);
  EXPECT_EQ(verify_root(open(dir / "moved"), db), RootVerdict(Adopted{}));
}

TEST_F(LibraryTest, ANewIdentityGetsItsOwnIndexAndKeepsItsHotFolders) {
  const Library copy = copy_of_root();
  // A new id means a new install directory, and so an index that starts without the original's
  // rows.
  const Library minted = copy.mint_new_identity();
  EXPECT_NE(minted.install_dir(), library.install_dir());
  Db fresh = minted.open_index();
  // The hot folders agree, ids included, because the sidecar came along in the copied root.
  EXPECT_EQ(sidecar::read_table(fresh), sidecar::read_table(db));
  // `copy` and `db` still go by the old id, but the root has been given another, so checking it
  // throws instead of giving a verdict.
  EXPECT_THAT([&] { (void)verify_root(copy, db); },
              fails_with("this is library " + library.id().to_string()));
}

TEST_F(LibraryTest, TheSidecarsIdsWinAndMediaFollowTheirFolder) {
  // Ties one media row to the hot folder that is already in the table, whatever id that folder
  // has.
  db.execute(
      "INSERT INTO media (id, head_hash, size, path_hint, folder_id, mime, kind, status, added_at)"
      " SELECT 1, zeroblob(32), 1, 'media/a.png', id, 'image/png', 'image', 'ok', 0 FROM hot_folders");
  // The first row names the existing folder under another id, and the second is new to the table.
  write_sidecar(sidecar_row("00000000000000ab", "media") + "," +
                sidecar_row("0000000000000001", "./Loops", false));
  // The result lists the folders that changed. The media row must move to id 0xab with its folder,
  // and a second run finds nothing left to do.
  EXPECT_THAT(reconcile_hot_folders(root, db), ElementsAre(HotFolderId{0xab}, HotFolderId{1}));
  EXPECT_THAT(sidecar::read_table(db), SizeIs(2));
  EXPECT_EQ(db.query("SELECT folder_id FROM media").value<int>(), 0xab);
  EXPECT_THAT(reconcile_hot_folders(root, db), IsEmpty());
}

TEST_F(LibraryTest, TheMediaFolderIsWatchedOnlyWhenNoOtherIs) {
  // Loops is enabled, so the media folder may stay disabled.
  write_sidecar(sidecar_row("00000000000000ab", "media", false) + "," +
                sidecar_row("0000000000000001", "Loops"));
  (void)library.open_index();
  EXPECT_THAT(texts("SELECT path FROM hot_folders WHERE enabled"), ElementsAre("Loops"));

  // With no other folder left, opening enables the media folder, and the change is written back to
  // the sidecar file as well.
  write_sidecar(sidecar_row("00000000000000ab", "media", false));
  (void)library.open_index();
  EXPECT_THAT(*sidecar::read_file(root), ElementsAre(HotFolder{HotFolderId{0xab}, "media", true, true}));
}

TEST_F(LibraryTest, OneBadRowRefusesTheWholeSidecar) {
  const std::string id = "0000000000000001";
  // Every case is compared with this table, so a refused sidecar must not have applied even its
  // good rows.
  const auto before = sidecar::read_table(db);
  const std::pair<std::string, std::string> cases[] = {
      {sidecar_row("0xab", "a"), "is not hex"},
      {sidecar_row("ab", "a"), "is not sixteen lowercase hex digits"},
      {sidecar_row(id, "/etc"), "the hint must be relative to the library root"},
      {sidecar_row(id, "a/../../b"), "the hint must be a plain path under the library root"},
      {sidecar_row(id, "a") + "," + sidecar_row("0000000000000002", "a"), "is named twice"},
      {R"({"id":"1","hint":"a","recursive":true})", "not a hot folder sidecar: missing field `enabled`"},
  };
  for (const auto& [rows, sentence] : cases) {
    write_sidecar(rows);
    EXPECT_THAT([&] { reconcile_hot_folders(root, db); }, fails_with(sentence));
    EXPECT_EQ(sidecar::read_table(db), before);
  }
}

}  // namespace
}  // namespace qlm_store
