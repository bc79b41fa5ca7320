/*
 * Checks what the sync memory gives back from a temporary folder when its files are absent,
 * damaged, large or impossible to write. Most tests write through a setter and read back, or place
 * bytes on disk with put() and see how the reader judges them. The kinds differ on purpose in the
 * expectations: a damaged landed record reads as no value, while damaged songs or run logs read as
 * empty.
 */
#include "core/qlm-sync/memory/memory.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <fstream>

#include "core/qlm-base/files.h"
#include "tests/support/temp_dir.h"

namespace qlm_sync::memory {
namespace {

// Goes around Memory to place bytes as they are, replacing what was there. The stream is a
// temporary, so the file is closed before the caller reads it.
void put(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << bytes;
}

// An absent landed record is a valid empty one, unlike a damaged one, which has no value. The last
// check shows that reading, even take_run_logs(), creates nothing on disk.
TEST(SyncMemory, AFreshComputerRemembersNothingAndMakesNoFolder) {
  qlm_test::TempDir dir;
  const Memory memory(dir.path() / "sync");
  EXPECT_FALSE(memory.gatherings());
  ASSERT_TRUE(memory.landed());
  EXPECT_TRUE(memory.landed()->gatherings.empty());
  EXPECT_TRUE(memory.songs().songs.empty());
  EXPECT_TRUE(memory.take_run_logs().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "sync"));
}

TEST(SyncMemory, DamagedFilesReadAsTheirKindSays) {
  qlm_test::TempDir dir;
  const Memory memory(dir.path() / "sync");
  put(dir.path() / "sync" / "landed.json", "");
  put(dir.path() / "sync" / "songs.json", "");
  EXPECT_FALSE(memory.landed());
  EXPECT_TRUE(memory.songs().songs.empty());
  // A field given twice spoils the record, since neither value can be preferred.
  put(dir.path() / "sync" / "landed.json",
      R"({"gatherings":{"g":{"playlist":1,"playlist":2,"name":"n","landed_at":1,"items":[]}}})");
  EXPECT_FALSE(memory.landed());
  // Unknown fields are ignored and absent ones take their defaults, here starts_at 0. Writing the
  // record back drops the unknown fields for good.
  put(dir.path() / "sync" / "landed.json",
      R"({"gatherings":{"g":{"playlist":1,"name":"n","landed_at":1,"items":[],"extra":[1]}},"more":true})");
  const auto lenient = memory.landed();
  ASSERT_TRUE(lenient);
  EXPECT_EQ(lenient->gatherings.at("g").starts_at, 0);
  EXPECT_FALSE(lenient->gatherings.at("g").gone_answered);
  ASSERT_TRUE(memory.set_landed(*lenient));
  EXPECT_THAT(qlm_base::read_file(dir.path() / "sync" / "landed.json"),
              testing::Not(testing::HasSubstr("extra")));
}

TEST(SyncMemory, RecordsComeBackAsTheyWereWrittenWithMapKeysInByteOrder) {
  qlm_test::TempDir dir;
  const Memory memory(dir.path() / "sync");
  Landed landed;
  landed.gatherings["9"] = {.playlist = 3,
                            .name = "Nine",
                            .landed_at = 5,
                            .starts_at = 6,
                            .items = {{.source = "i", .pulled = std::string(64, 'a'), .made = "CgI"}}};
  landed.gatherings["10"] = {.playlist = 4, .name = "Ten", .landed_at = 5};
  ASSERT_TRUE(memory.set_landed(landed));
  EXPECT_EQ(memory.landed(), landed);
  const auto text = qlm_base::read_file(dir.path() / "sync" / "landed.json");
  // Keys are ordered as text, not as numbers: "10" comes before "9" because '1' sorts before '9'.
  EXPECT_LT(text.find("\"10\""), text.find("\"9\""));

  const PulledGatherings pulled{.version = "v",
                                .gatherings = {{.id = "g", .kind = "k", .name = "n"}},
                                .member_link = {.code = "c", .url = "u"},
                                .checked_at = 7};
  ASSERT_TRUE(memory.set_gatherings(pulled));
  const auto back = memory.gatherings();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version, "v");
  EXPECT_EQ(back->gatherings.at(0).id, "g");
  EXPECT_EQ(back->checked_at, 7);
}

TEST(SyncMemory, ALargeSongRecordComesBackWholeAndARepeatedIdFarDownStillSpoilsIt) {
  qlm_test::TempDir dir;
  const Memory memory(dir.path() / "sync");
  SentSongs sent;
  for (int i = 0; i < 20'000; ++i) sent.songs[std::to_string(i)] = {.stamp = fmt::format("{}:-", i), .digest = "d"};
  ASSERT_TRUE(memory.set_songs(sent));
  EXPECT_EQ(memory.songs(), sent);

  // The same id twice, thousands of entries apart: the record cannot say which was sent.
  std::string text = qlm_base::read_file(dir.path() / "sync" / "songs.json");
  // The text goes in just before the last two bytes, the braces closing the song map and the
  // record, so it becomes one more entry of the map. If the file came to end differently, the
  // result would be broken JSON and the test would no longer be about the repeated id.
  text.insert(text.size() - 2, R"(,"17":{"stamp":"17:-","digest":"e"})");
  put(dir.path() / "sync" / "songs.json", text);
  EXPECT_TRUE(memory.songs().songs.empty());

  Landed landed;
  for (int i = 0; i < 2'000; ++i) landed.gatherings[fmt::format("g{}", i)] = {.playlist = 1, .name = "n", .landed_at = i};
  ASSERT_TRUE(memory.set_landed(landed));
  EXPECT_EQ(memory.landed(), landed);
  text = qlm_base::read_file(dir.path() / "sync" / "landed.json");
  // The same trick on the landed record, which must then read as no value rather than as empty.
  text.insert(text.size() - 2, R"(,"g5":{"playlist":2,"name":"m","landed_at":1,"items":[]})");
  put(dir.path() / "sync" / "landed.json", text);
  EXPECT_FALSE(memory.landed());
}

// Eleven logs go in, starting at 0 to 10. The oldest is dropped and the rest come out oldest
// first, from 1 to 10. Taking them empties the store, and an unreadable file is removed as well,
// so it is not met again.
TEST(SyncMemory, KeepsTheTenNewestRunLogsAndHandsThemOutOnce) {
  qlm_test::TempDir dir;
  const Memory memory(dir.path() / "sync");
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(memory.keep_run_log({.started_at = i, .finished_at = i}));
  const auto logs = memory.take_run_logs();
  ASSERT_EQ(logs.size(), 10u);
  EXPECT_EQ(logs.front().started_at, 1);
  EXPECT_EQ(logs.back().started_at, 10);
  EXPECT_TRUE(memory.take_run_logs().empty());
  put(dir.path() / "sync" / "run_logs.json", "not json");
  EXPECT_TRUE(memory.take_run_logs().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "sync" / "run_logs.json"));
}

TEST(SyncMemory, AFailedWriteLeavesThePreviousFile) {
  qlm_test::TempDir dir;
  const Memory memory(dir.path() / "sync");
  ASSERT_TRUE(memory.set_songs({.songs = {{"1", {.stamp = "s", .digest = "d"}}}}));
  // A folder with the temporary file's name makes the write fail before songs.json is replaced, so
  // the old record is still there. Once the folder is gone the same write succeeds.
  std::filesystem::create_directory(dir.path() / "sync" / "songs.json.tmp");
  const auto failed = memory.set_songs({});
  EXPECT_FALSE(failed);
  EXPECT_EQ(memory.songs().songs.size(), 1u);
  std::filesystem::remove(dir.path() / "sync" / "songs.json.tmp");
  EXPECT_TRUE(memory.set_songs({}));
  EXPECT_TRUE(memory.songs().songs.empty());
}

}  // namespace
}  // namespace qlm_sync::memory
