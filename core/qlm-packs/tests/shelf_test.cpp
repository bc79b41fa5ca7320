/*
 * Checks the shelf against files in a temporary library: first the serial and the record on their
 * own, then what Packs concludes from them. A pack's origin comes from comparing its file with two
 * sources: the provenance text for shipped packs, and the record for packs added from the list.
 * What matches neither counts as placed by hand. The last test opens a shelf with a signed list
 * already on disk and shows when that list is taken up.
 */
#include <gmock/gmock.h>

#include "core/qlm-base/files.h"
#include "core/qlm-packs/envelope.h"
#include "core/qlm-packs/install/packs.h"
#include "tests/support/temp_dir.h"

namespace qlm_packs::install {
namespace {

namespace fs = std::filesystem;
using origin::Origin;

TEST(ShelfFiles, TheSerialReadsOnlyAsADecimalNumber) {
  qlm_test::TempDir folder;
  // Space around the number and a leading plus are accepted. Anything else that is not wholly a
  // number reads as 0, and so does 18446744073709551616, which is 2^64 and one more than the type
  // holds.
  const std::pair<std::string, std::uint64_t> cases[] = {
      {" 42\n", 42}, {"+7", 7}, {"-1", 0}, {"4x", 0}, {"+", 0}, {"", 0}, {"18446744073709551616", 0}, {"\xff", 0}};
  for (const auto& [text, serial] : cases) {
    qlm_base::write_atomic(folder / "serial", text);
    EXPECT_EQ(read_serial(folder.path()), serial) << text;
  }
  // A missing file gives the same 0 as a spoilt one, so callers cannot tell the two apart.
  fs::remove(folder / "serial");
  EXPECT_EQ(read_serial(folder.path()), 0U);
}

TEST(ShelfFiles, TheRecordIsWrittenInItsFixedFormAndReadsEmptyWhenSpoilt) {
  qlm_test::TempDir shelf;
  Record record{.format = 1};
  record.packs["web"] = {.sha256 = std::string(64, 'b'), .size = 5, .version = "2", .serial = 3, .added = 1};
  ASSERT_TRUE(write_record(shelf.path(), record));
  // The text is compared byte for byte: two spaces of indent, members in this order and no newline
  // at the end.
  EXPECT_EQ(qlm_base::read_file(shelf / ".packs.json"),
            "{\n  \"format\": 1,\n  \"packs\": {\n    \"web\": {\n      \"sha256\": \"" + std::string(64, 'b') +
                "\",\n      \"size\": 5,\n      \"version\": \"2\",\n      \"serial\": 3,\n      \"added\": 1\n    }\n  }\n}");
  EXPECT_EQ(read_record(shelf.path()).packs.at("web"), record.packs.at("web"));
  // A default record has format 0, which is why record_added sets the format itself before
  // writing.
  EXPECT_EQ(render_record({}), "{\n  \"format\": 0,\n  \"packs\": {}\n}");

  // One fault empties the whole record: a trailing comma in the first text, a negative size in the
  // second.
  for (const std::string_view spoilt : {R"({"format":1,"packs":{},})",
                                        R"({"format":1,"packs":{"a":{"sha256":"x","size":-1,"version":"1","serial":1}}})"}) {
    qlm_base::write_atomic(shelf / ".packs.json", spoilt);
    EXPECT_TRUE(read_record(shelf.path()).packs.empty()) << spoilt;
  }
  qlm_base::write_atomic(shelf / ".packs.json",
                         R"({"format":1,"packs":{"a":{"sha256":"x","size":1,"version":"1","serial":1,"extra":true}}})");
  // An entry without added reads as 0, and the unknown member extra does no harm.
  EXPECT_EQ(read_record(shelf.path()).packs.at("a").added, 0U);
  qlm_base::write_atomic(shelf / ".packs.json", R"({"format":1,"packs":{"a":{"sha256":"x","size":1,"version":"1","serial":1},
                                                   "a":{"sha256":"y","size":2,"version":"2","serial":2}}})");
  EXPECT_EQ(read_record(shelf.path()).packs.at("a").sha256, "y") << "a code twice keeps its last entry";
  // Unlike a repeated pack code, a repeated member of the record or of an entry spoils the record.
  for (const std::string_view twice : {R"({"format":1,"format":1,"packs":{}})",
                                       R"({"format":1,"packs":{"a":{"sha256":"x","size":1,"size":1,"version":"1","serial":1}}})"}) {
    qlm_base::write_atomic(shelf / ".packs.json", twice);
    EXPECT_TRUE(read_record(shelf.path()).packs.empty()) << twice;
  }
}

class Shelf : public testing::Test {
 protected:
  Shelf() {
    fs::create_directories(library / "bibles");
    fs::create_directories(library / "elsewhere");
  }
  // Opened with neither a keyring nor a list address, which is why the status test below sees
  // NotConfigured.
  std::unique_ptr<Packs> open_shelf() {
    return Packs::open({.shelf = library / "bibles", .list_dir = library / "packs", .provenance = provenance});
  }
  void put(std::string_view code, std::string_view bytes) { qlm_base::write_atomic(shelf_file(library / "bibles", code), bytes); }
  // Writes only the record and not the pack. The file counts as added only if put() stored the
  // same bytes under the same code. The record is read first so that earlier entries are kept.
  void record_added(std::string_view code, std::string_view bytes, std::uint64_t added) {
    Record record = read_record(library / "bibles");
    record.format = 1;
    record.packs[std::string(code)] = {.sha256 = hex_digest(bytes), .size = bytes.size(), .version = "1", .serial = 1, .added = added};
    ASSERT_TRUE(write_record(library / "bibles", record));
  }

  qlm_test::TempDir library;
  // Lists two hashes for kjv. A file with the superseded one still counts as shipped, as the
  // listing test shows with "kjv before".
  std::string provenance = fmt::format(R"({{"format":1,"files":{{"kjv.qlmbible":{{"current":"{}","superseded":["{}"]}}}}}})",
                                       hex_digest("kjv now"), hex_digest("kjv before"));
};

TEST_F(Shelf, ListsShippedThenAddedOldestFirstThenTheRest) {
  put("kjv", "kjv before");
  put("leb", "leb");
  put("web", "web");
  put("zzz", "zzz");
  put("aaa", "aaa");
  record_added("leb", "leb", 2);
  record_added("web", "web", 1);
  record_added("aaa", "aaa", 0);
  const auto packs = open_shelf();
  std::vector<std::pair<std::string, fs::path>> files;
  // Handed over in mixed order, so that the expected order can only come from the listing.
  for (const char* code : {"zzz", "leb", "kjv", "web", "aaa"}) files.emplace_back(code, shelf_file(library / "bibles", code));
  // The added packs follow their added values: aaa 0, web 1, leb 2. The file zzz has no entry in
  // the record and comes last.
  const std::vector<std::pair<std::string, Origin>> expected{
      {"kjv", Origin::Bundled}, {"aaa", Origin::Added}, {"web", Origin::Added}, {"leb", Origin::Added}, {"zzz", Origin::Placed}};
  EXPECT_EQ(packs->listing(files), expected);
  const auto hashed = packs->files_hashed();
  EXPECT_EQ(packs->listing(files), expected);
  EXPECT_EQ(packs->files_hashed(), hashed) << "a second listing hashes nothing";

  // Edited with the same size: hashed again, and no longer as added.
  qlm_base::File(qlm_base::File::open_for_update(shelf_file(library / "bibles", "web"))).write("WEB");
  EXPECT_EQ(packs->origin("web", shelf_file(library / "bibles", "web")), Origin::Placed);
  // The record's hash, but opened from elsewhere: not added.
  qlm_base::write_atomic(library / "elsewhere/leb.qlmbible", "leb");
  EXPECT_EQ(packs->origin("leb", library / "elsewhere/leb.qlmbible"), Origin::Placed);
  // These are the bytes of the shipped kjv, but under another file name and in another folder: the
  // hash alone does not make a file bundled.
  qlm_base::write_atomic(library / "elsewhere/KJV.qlmbible", "kjv now");
  EXPECT_EQ(packs->origin("kjv", library / "elsewhere/KJV.qlmbible"), Origin::Placed);
  // A file that does not exist is reported as placed and raises no error.
  EXPECT_EQ(packs->origin("kjv", library / "missing.qlmbible"), Origin::Placed);
}

TEST_F(Shelf, ReportsEachPacksStateAndRemovesOnlyWhatWasAdded) {
  // Opened before any pack is written, so the checks below need the shelf to see files and records
  // that appear later.
  const auto packs = open_shelf();
  EXPECT_EQ(packs->status().state, CatalogueState::NotConfigured);
  EXPECT_EQ(packs->status().detail, "this build has no translation list address yet");

  put("kjv", "kjv now");
  put("tst", "tst bytes");
  record_added("tst", "tst bytes", 1);
  put("cut", "cut bytes");
  record_added("cut", "cut bytes", 2);
  fs::resize_file(shelf_file(library / "bibles", "cut"), 3);
  // Only tst counts. The record gives cut 9 bytes and 3 are left, and kjv is shipped and not in
  // the record.
  EXPECT_EQ(packs->installed().size(), 1U) << "a truncated file is not installed";

  EXPECT_THAT([&] { packs->remove("kjv"); },
              testing::ThrowsMessage<PackError>("kjv was not added from the translation list, so it is not removed from here"));
  put("tst", "TST bytes");  // same size, other bytes
  // The record still names tst, but the bytes are no longer those that were added, so the file is
  // left alone. Putting the old bytes back makes it removable again.
  EXPECT_THROW(packs->remove("tst"), PackError);
  put("tst", "tst bytes");
  packs->remove("tst");
  EXPECT_FALSE(fs::exists(shelf_file(library / "bibles", "tst")));
  // The entry has to go along with the file, or the record would go on naming a pack that is not
  // there.
  EXPECT_FALSE(read_record(library / "bibles").packs.contains("tst"));
}

}  // namespace
}  // namespace qlm_packs::install

namespace qlm_packs::install {
namespace {

TEST(ShelfOpening, TakesTheKeptListOnlyWhenItVerifiesAndIsNotOlderThanTheSeenSerial) {
  qlm_test::TempDir library;
  fs::create_directories(library / "packs");
  // A fixed seed, 5 followed by zeros, gives the same key pair on every run.
  const auto keys = qlm_base::ed25519_key_pair_from_seed(std::array<std::uint8_t, 32>{5});
  const Keyring keyring = Keyring::from_public({{"k", keys.public_key}});
  catalogue::Payload payload{.format = 1, .serial = 42, .issued = "2026-12-01"};
  qlm_base::write_atomic(library / "packs/catalogue.json", envelope::seal("k", catalogue::write_payload(payload), keys));
  // Returns a copy of the status, since the Packs it comes from is gone when the statement ends.
  const auto open = [&](Keyring ring, std::optional<std::string> url = "https://127.0.0.1:9/packs/catalogue.json") {
    return Packs::open({.shelf = library / "bibles", .list_dir = library / "packs", .keyring = std::move(ring), .list_url = url})->status();
  };
  // The kept list has serial 42. Having seen 42 or 41 it is taken; having seen 43 it is older than
  // what was seen and is passed over.
  const std::pair<std::string, CatalogueState> cases[] = {
      {"42\n", CatalogueState::Cached}, {"41", CatalogueState::Cached}, {"43", CatalogueState::NotChecked}};
  for (const auto& [seen, state] : cases) {
    qlm_base::write_atomic(library / "packs/serial", seen);
    const Status status = open(keyring);
    EXPECT_EQ(status.state, state) << seen;
    EXPECT_EQ(status.issued, state == CatalogueState::Cached ? "2026-12-01" : "") << seen;
  }
  EXPECT_EQ(open(Keyring::from_public({{"k", qlm_base::ed25519_key_pair_from_seed(std::array<std::uint8_t, 32>{6}).public_key}})).state,
            CatalogueState::NotChecked);
  EXPECT_EQ(open({}).detail, "this build cannot check the translation list's signature yet");
  // With both the key and the address absent, the address is the one reported.
  EXPECT_EQ(open({}, std::nullopt).detail, "this build has no translation list address yet");
  EXPECT_TRUE(fs::exists(library / "packs/catalogue.json")) << "a refused kept list stays where it is";
}

}  // namespace
}  // namespace qlm_packs::install
