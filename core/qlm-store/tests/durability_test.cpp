// A document is whole, old or new, whatever happens to the disk or the process while it is saved.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>
#include <thread>

#include "core/qlm-base/file_faults.h"
#include "tests/support/store/store_fixture.h"

namespace qlm_store {
namespace {

namespace fs = std::filesystem;

constexpr qlm_domain::SongId song{1};

// Large enough to take several writes to the disk, and every line names its revision.
Stored<pb::SongDocument> revision(int number) {
  return stored_song(song.value, std::to_string(number), std::vector(2000, std::to_string(number)));
}

int stored_revision(const fs::path& root, Db& db) {
  const pb::Song found = Songs::get(root, db, song).payload();
  const int number = std::stoi(found.title());
  EXPECT_EQ(found.SerializeAsString(), revision(number).payload().SerializeAsString());
  return number;
}

using Durability = StoreTest;

// How each step of a save fails on a real disk.
int failure_of(qlm_base::FileStep step) {
  using enum qlm_base::FileStep;
  switch (step) {
    case sync: return EIO;
    case rename: return EXDEV;
    case open:
    case read:
    case stat:
    case list: return EACCES;
    default: return ENOSPC;
  }
}

TEST_F(Durability, EachStepOfASaveFailsInTurn) {
  save(revision(0));
  std::set<qlm_base::FileStep> failed;
  for (int failing = 1, steps = 1; failing <= steps; ++failing) {
    const int before = stored_revision(root, db);
    bool acknowledged = false;
    try {
      steps = 0;
      const qlm_base::ScopedFileFault fault([&](qlm_base::FileStep step, const auto&) {
        if (++steps != failing) return 0;
        failed.insert(step);
        return failure_of(step);
      });
      save(revision(failing));
      acknowledged = true;
    } catch (const StoreError&) {
      ++steps;  // The save was cut short, so there may be more.
    }
    EXPECT_THAT(stored_revision(root, db), testing::AnyOf(failing, acknowledged ? failing : before));
    EXPECT_THAT(qlm_base::list_directory(root / "songs"), testing::SizeIs(1));
  }
  using enum qlm_base::FileStep;
  EXPECT_THAT(failed, testing::IsSupersetOf({create, write, sync, rename}));
}

[[noreturn]] void save_until_killed(const Library& library, int first, int acknowledgements) {
  try {
    Db db = library.open_index();
    for (int number = first;; ++number) {
      Songs::upsert(library.root(), db, revision(number));
      if (write(acknowledgements, &number, sizeof number) < 0) break;
    }
  } catch (const StoreError&) {
    // The parent sees an exit where it expects its own signal.
  }
  _exit(1);
}

// Answers the last revision that the killed process said it had saved.
int kill_a_saver(const Library& library, int first, std::chrono::microseconds after) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) save_until_killed(library, first, ends[1]);
  close(ends[1]);

  int acknowledged = 0;
  const auto hear = [&] { return read(ends[0], &acknowledged, sizeof acknowledged) > 0; };
  EXPECT_TRUE(hear());
  std::this_thread::sleep_for(after);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  while (hear()) {
  }
  close(ends[0]);
  return acknowledged;
}

// No connection is open across a fork, which SQLite forbids.
// The index may be what finds the disk full, and the operator hears it in the same words as when
// a file does.
TEST_F(Durability, AnIndexThatFindsTheDiskFullSaysSo) {
  save(revision(0));
  const auto pages = db.query("PRAGMA page_count").value<std::int64_t>().value_or(0);
  db.execute_script(fmt::format("PRAGMA max_page_count = {}", pages));
  std::vector<std::string> lines;
  for (int line = 0; line < 4000; ++line) lines.push_back(fmt::format("line {} of many", line));
  try {
    save(stored_song(song.value, "Longer", lines));
    ADD_FAILURE() << "the index had room";
  } catch (const StoreError& error) {
    EXPECT_EQ(error.error_number(), ENOSPC) << error.what();
  }
}

TEST(DurabilityUnderKill, NoAcknowledgedSaveIsLost) {
  const qlm_test::TempDir dir;
  const Library library = Library::open(dir / "root", dir / "installs");
  std::minstd_rand random(testing::UnitTest::GetInstance()->random_seed());
  int stored = 0;
  for (int round = 0; round < 20; ++round) {
    const int acknowledged = kill_a_saver(library, stored + 1, std::chrono::microseconds(random() % 20'000));
    Db db = library.open_index();
    stored = stored_revision(library.root(), db);
    EXPECT_THAT(stored, testing::AnyOf(acknowledged, acknowledged + 1));
    EXPECT_GE(std::stoi(Songs::entry(db, song)->name), acknowledged);
    EXPECT_NO_THROW(db.execute("INSERT INTO songs_fts (songs_fts, rank) VALUES ('integrity-check', 1)"));
  }
}

}  // namespace
}  // namespace qlm_store
