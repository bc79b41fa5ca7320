/*
 * Tests the key helpers and the phone list, both through the free functions and through
 * RemoteStore. Keys are built from a small seed, so a phone can be made again later and compared
 * by value. The list is repeatedly read back from disk and compared with the one in memory, since
 * the two must agree after successful and failed writes alike.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/qlm-base/files.h"
#include "core/qlm-net/remote/store/store.h"
#include "tests/support/temp_dir.h"

namespace qlm_net::remote::store {
namespace {

using qlm_test::TempDir;

// The bytes count up from the seed: key_of(1) is 1, 2, ... 32. Different seeds therefore give
// different keys.
Key key_of(std::uint8_t seed) {
  Key key;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(seed + i);
  return key;
}

// The time follows from the seed too, so two calls with equal arguments compare equal. The id
// depends on the key alone, which is why phone(1, "").id() finds the phone whatever its name.
PairedPhone phone(std::uint8_t seed, std::string name) {
  return {.name = std::move(name), .person = std::nullopt, .scope = std::nullopt, .key = key_of(seed),
          .paired_unix_ms = 1000u + seed};
}

// Uses lstat, so a link would show its own mode and not that of the file it points to.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat info{};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(RemoteKeys, KeyTextIsCanonicalAndTheFingerprintSixteenHexDigits) {
  const Key key = key_of(7);
  const std::string text = key_text(key);
  EXPECT_EQ(text.size(), 43u);
  EXPECT_EQ(decode_key(text), key);
  const std::string id = fingerprint(key);
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The SHA-256 of 32 zero bytes begins 66687aadf862bd77.
  EXPECT_EQ(fingerprint(Key{}), "66687aadf862bd77");

  // In turn: padding, one character too few, four too many, and characters outside the alphabet.
  for (const std::string& bad : {text + "=", text.substr(0, 42), text + "AAAA", std::string(43, '*')}) {
    EXPECT_THROW((void)decode_key(bad), StoreError) << bad;
  }
  // Forty characters are whole base64 groups and decode without fault, so only the length check
  // can refuse them.
  try {
    (void)decode_key(text.substr(0, 40));  // 30 bytes
    FAIL();
  } catch (const StoreError& error) {
    EXPECT_STREQ(error.what(), "a key is not 32 bytes");
  }
}

TEST(PhoneStore, PairsForgetsAndReadsBackWhatItWrote) {
  const TempDir folder;
  EXPECT_TRUE(read_phones(folder.path()).empty());
  RemoteStore store(folder.path(), {});
  store.pair(phone(1, "Anna's phone"));
  store.pair(phone(2, "Ben"));
  // Has the key of the first phone, so pairing it replaces that entry and the list stays at two.
  PairedPhone renamed = phone(1, "Anna");
  renamed.person = "Anna";
  renamed.scope = "kept";
  store.pair(renamed);  // the same key keeps its place
  ASSERT_EQ(store.phones().size(), 2u);
  EXPECT_EQ(store.phones()[0], renamed);
  EXPECT_EQ(store.find(key_of(2))->name, "Ben");
  EXPECT_FALSE(store.find(key_of(3)));
  EXPECT_EQ(read_phones(folder.path()), store.phones());

  EXPECT_FALSE(store.forget("0000000000000000"));
  EXPECT_TRUE(store.forget(phone(1, "").id()));
  EXPECT_EQ(read_phones(folder.path()), std::vector{phone(2, "Ben")});
  EXPECT_EQ(mode_of(folder / "phones.json"), 0600u);
  EXPECT_FALSE(std::filesystem::exists(folder / "phones.json.tmp"));
}

TEST(PhoneStore, AbsentPersonAndScopeReadAsNoneAndAreWrittenAsNull) {
  const TempDir folder;
  const std::string key = key_text(key_of(9));
  // Leaves out "person" and "scope" and adds an unknown "extra", which must not make the row
  // unreadable.
  folder.write("phones.json", R"({"v":1,"phones":[{"key":")" + key + R"(","name":"P","paired_unix_ms":5,"extra":1}]})");
  const auto phones = read_phones(folder.path());
  ASSERT_EQ(phones.size(), 1u);
  EXPECT_EQ(phones[0].person, std::nullopt);
  write_phones(folder.path(), phones);
  const std::string text = qlm_base::read_file(folder / "phones.json");
  EXPECT_NE(text.find("\"person\": null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"scope\": null"), std::string::npos) << text;
}

TEST(PhoneStore, AnUnreadableListIsMovedAsideAndReadsAsNone) {
  const std::string good = key_text(key_of(1));
  const std::string row = R"({"key":")" + good + R"(","name":"A","paired_unix_ms":1})";
  // In turn: unknown version, a padded key in the second row, a repeated key, text after the
  // object, a name that is not text, no list. The second case shows that one bad row spoils the
  // whole list, even though its first row is good.
  const std::string cases[] = {
      R"({"v":2,"phones":[]})",
      R"({"v":1,"phones":[)" + row + R"(,{"key":")" + good + R"(=","name":"B","paired_unix_ms":2}]})",
      R"({"v":1,"v":1,"phones":[]})",
      R"({"v":1,"phones":[]} x)",
      R"({"v":1,"phones":[{"key":")" + good + R"(","name":7,"paired_unix_ms":1}]})",
      R"({"v":1})",
  };
  for (const std::string& text : cases) {
    const TempDir folder;
    // An earlier file set aside must give way to the newer one.
    folder.write("phones.json.unreadable", "older");
    folder.write("phones.json", text);
    EXPECT_TRUE(read_phones(folder.path()).empty()) << text;
    EXPECT_FALSE(std::filesystem::exists(folder / "phones.json")) << text;
    EXPECT_EQ(qlm_base::read_file(folder / "phones.json.unreadable"), text);
  }
  // An empty but valid list also reads as none, yet its file has to stay where it is.
  const TempDir folder;
  folder.write("phones.json", R"({"v":1,"phones":[]})");
  EXPECT_TRUE(read_phones(folder.path()).empty());
  EXPECT_TRUE(std::filesystem::exists(folder / "phones.json"));
}

TEST(PhoneStore, AWriteNeverGoesThroughALinkLeftWhereItsTemporaryFileGoes) {
  const TempDir folder;
  const auto elsewhere = folder.write("elsewhere", "theirs");
  // Opening this name without care would follow the link and overwrite "theirs".
  std::filesystem::create_symlink(elsewhere, folder / "phones.json.tmp");
  write_phones(folder.path(), {phone(1, "A")});
  EXPECT_EQ(qlm_base::read_file(elsewhere), "theirs");
  EXPECT_EQ(read_phones(folder.path()).size(), 1u);
  EXPECT_EQ(mode_of(folder / "phones.json"), 0600u);
}

TEST(PhoneStore, AFailedWriteLeavesFileAndMemoryAsTheyWere) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  const TempDir folder;
  RemoteStore store(folder.path(), {});
  store.pair(phone(1, "A"));
  // Without write permission on the folder no temporary file can be created in it, so both changes
  // fail before the list is touched.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_THROW(store.pair(phone(2, "B")), qlm_base::Error);
  EXPECT_THROW(store.forget(phone(1, "").id()), qlm_base::Error);
  // Files can be deleted from a folder only while it is writable, so the permission is given back
  // here.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(store.phones(), std::vector{phone(1, "A")});
  EXPECT_EQ(read_phones(folder.path()), store.phones());
}

}  // namespace
}  // namespace qlm_net::remote::store
