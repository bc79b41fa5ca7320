#include <fmt/format.h>

#include "core/qlm-store/media/pictures/thumbnails.h"
#include "tests/support/store/media_test.h"

namespace qlm_store::media {
namespace {

using MediaUpkeep = MediaTest;

// How many descriptors this process holds on the file. SQLite keeps the database's own open after a
// connection closes while another holds a lock on it, but each open connection has its log open.
std::size_t open_descriptors(const fs::path& file) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code closed_meanwhile;
    if (fs::read_symlink(entry.path(), closed_meanwhile) == file) ++count;
  }
  return count;
}

TEST_F(MediaUpkeep, KeepsAConnectionForEachWorkerUntilTheRunnerStops) {
  const fs::path index = fs::canonical(library.install_dir() / "library.sqlite-wal");
  const std::size_t own = open_descriptors(index);
  const MediaId gone = import(qlm_test::make_picture(dir / "gone.png", "black")).id;
  fs::remove(path_of(library, get(db, gone)));
  std::vector<MediaId> pictures;
  for (const std::string colour : {"red", "green", "blue", "white", "yellow", "purple"})
    pictures.push_back(import(qlm_test::make_picture(dir / fmt::format("{}.png", colour), colour)).id);

  // A job that fails first hands nothing broken on to the next.
  upkeep.thumbnail(gone, Priority::High);
  for (const MediaId id : pictures) {
    upkeep.hash_media(id);
    upkeep.thumbnail(id, Priority::High);
  }
  finish_jobs();
  for (const MediaId id : pictures) {
    EXPECT_EQ(get(db, id).status, MediaStatus::Ok);
    EXPECT_TRUE(fs::exists(thumbnail_of(library, get(db, id)).value()));
  }
  EXPECT_GT(open_descriptors(index), own);
  EXPECT_LE(open_descriptors(index), own + 2);

  jobs.stop();
  EXPECT_EQ(open_descriptors(index), own);

  // Made at once, one after the other, on the one connection that the first leaves.
  fs::remove_all(library.cache_dir() / "thumbs");
  EXPECT_THROW((void)upkeep.thumbnail_now(gone), StoreError);
  for (const MediaId id : pictures) {
    EXPECT_TRUE(upkeep.thumbnail_now(id));
    EXPECT_EQ(open_descriptors(index), own + 1);
  }
}

}  // namespace
}  // namespace qlm_store::media
