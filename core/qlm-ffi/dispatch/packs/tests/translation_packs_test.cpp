/*
 * Tests the translation list and its packs end to end: requests go through the core, which fetches
 * from a PackHost. A test adds packs to the host, publishes the signed list, opens the core and
 * checks the list before it installs, since an install works from the list last accepted. Checks
 * and downloads run in the background, so check_and_wait and settled poll the status until it
 * leaves Checking or Downloading. Results are then looked for in the status rows, the published
 * events, the files under bibles and the staging folder.
 */
#include <gmock/gmock.h>

#include <sqlite3.h>

#include <chrono>

#include "core/qlm-base/files.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "tests/support/bundled_bibles.h"
#include "tests/support/engine/library_test.h"
#include "tests/support/net/pack_host.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using net::PackHost;
using net::Reply;
using Pack = pb::TranslationPack;
using Catalogue = pb::TranslationPacksStatus;

// A small translation file's bytes, coded `code`, with John 3:16 in it.
std::string translation_bytes(const TempDir& folder, std::string_view code, std::string_view words = "For God so loved") {
  const fs::path path = folder / fmt::format("{}.qlmbible", code);
  qlm_search::VerseTexts verses;
  verses[*qlm_domain::VerseKey::make(43, 3, 16)] = std::string(words);
  verses[*qlm_domain::VerseKey::make(43, 3, 17)] = "For God sent not his Son";
  qlm_search::write_bible(path, {{"code", std::string(code)}, {"name", fmt::format("Test {}", code)}}, verses);
  std::string bytes = qlm_base::read_file(path);
  // Removed so that a later call with the same code starts with no file in the way; only the bytes
  // are kept.
  fs::remove(path);
  return bytes;
}

// Prepares a core that is still closed, over a copy of the bundled translations; a test scripts
// the host first and then opens the core.
class TranslationPacks : public testing::Test {
 protected:
  TranslationPacks() {
    fs::create_directories(core.root());
    fs::copy(bundled_bibles(), core.root() / "bibles");
  }

  void open() { core.open(); }

  pb::TranslationPacksStatus status() const { return core.call<pb::ListTranslationPacksRequest>().status(); }
  pb::TranslationPacksStatus check_and_wait() {
    // The answer to this call already shows Checking, so the wait below cannot end on the status
    // left by an earlier check.
    core.call<pb::CheckTranslationPacksRequest>();
    pb::TranslationPacksStatus now;
    // now is assigned inside the condition, so the status returned is the very one that ended the
    // wait, or the last one read if the wait timed out.
    EXPECT_TRUE(wait_for([&] { return (now = status()).catalogue() != Catalogue::CATALOGUE_CHECKING; }));
    return now;
  }
  Pack row(std::string_view code) const {
    for (const Pack& pack : status().packs()) {
      if (pack.code() == code) return pack;
    }
    // A missing row ends the test here, where an empty Pack could pass for a real one.
    throw std::runtime_error(fmt::format("no row {}", code));
  }
  // Waits until the row has left Downloading, and answers it.
  Pack settled(std::string_view code) const {
    Pack now;
    EXPECT_TRUE(wait_for([&] { return (now = row(code)).state() != Pack::STATE_DOWNLOADING; }));
    return now;
  }
  std::vector<std::string> staged() const {
    std::vector<std::string> names;
    if (fs::exists(core.root() / "bibles/.staging")) {
      for (const auto& entry : fs::directory_iterator(core.root() / "bibles/.staging")) names.push_back(entry.path().filename());
    }
    return names;
  }
  // The shelf's changes up to the one that shows the first pack installed. Events arrive on the
  // bus's own thread, so the last may come after the state has been read.
  std::vector<pb::Event> changes_until_installed() const {
    std::vector<pb::Event> published;
    EXPECT_TRUE(wait_for([&] {
      // Each poll adds what has arrived since the last. Only packs(0) is looked at, so the pack
      // being installed must be the first one published.
      for (auto& event : core.events().take({pb::Event::kTranslationPacksChanged})) published.push_back(std::move(event));
      return !published.empty() &&
             published.back().translation_packs_changed().status().packs(0).state() == Pack::STATE_INSTALLED;
    }));
    return published;
  }
  std::map<std::string, pb::ListTranslationsResponse::TranslationInfo::Origin> origins() const {
    std::map<std::string, pb::ListTranslationsResponse::TranslationInfo::Origin> found;
    for (const auto& info : core.call<pb::ListTranslationsRequest>().translations()) found[info.code()] = info.origin();
    return found;
  }

  // Declared before core, so it is built first and destroyed last: the server is still there while
  // the core shuts down.
  PackHost host;
  TestCore core{TestCore::Start::closed};
};

TEST_F(TranslationPacks, APackIsCheckedAddedReadAndRemoved) {
  host.add_pack("tst", translation_bytes(core.folder(), "tst"));
  host.publish();
  open();
  const auto listed = core.call<pb::ListTranslationsRequest>();
  ASSERT_EQ(listed.translations_size(), 2);
  EXPECT_EQ(listed.translations(0).origin(), pb::ListTranslationsResponse::TranslationInfo::ORIGIN_BUNDLED);
  EXPECT_FALSE(listed.translations(1).removable());
  EXPECT_EQ(status().catalogue(), Catalogue::CATALOGUE_NOT_CHECKED);
  EXPECT_EQ(host.server.count(PackHost::list_path), 0) << "nothing is fetched until the operator asks";

  const auto checked = check_and_wait();
  EXPECT_EQ(checked.catalogue(), Catalogue::CATALOGUE_CURRENT);
  EXPECT_EQ(checked.issued(), "2026-12-01");
  ASSERT_EQ(checked.packs_size(), 1);
  EXPECT_EQ(checked.packs(0).state(), Pack::STATE_AVAILABLE);
  EXPECT_TRUE(checked.packs(0).terms().export_allowed());

  // Chosen as the default before it lands, it becomes the default once it does.
  core.call<pb::SetSettingsRequest>("settings { key: 'scripture.default_translation' value: 'tst' }");
  // Drops the events so far, so that the first one collected below is the change to Downloading.
  core.events().take_all();
  const auto accepted = core.call<pb::InstallTranslationPackRequest>("code: 'tst'").status();
  EXPECT_EQ(accepted.packs(0).state(), Pack::STATE_DOWNLOADING);
  EXPECT_EQ(settled("tst").state(), Pack::STATE_INSTALLED);
  EXPECT_EQ(row("tst").installed_version(), "1");
  const auto published = changes_until_installed();
  ASSERT_GE(published.size(), 2U);
  EXPECT_EQ(published.front().translation_packs_changed().status().packs(0).state(), Pack::STATE_DOWNLOADING);
  EXPECT_EQ(published.back().translation_packs_changed().status().packs(0).state(), Pack::STATE_INSTALLED);

  // The text names no translation, so an answer in tst shows that the chosen default took effect.
  const auto search = core.call<pb::SearchScriptureRequest>("text: 'jn 3:16'");
  ASSERT_EQ(search.reference().references_size(), 1);
  EXPECT_EQ(search.reference().references(0).translation(), "tst");
  const auto passage = core.call<pb::GetPassageRequest>("reference { translation: 'tst' book: 43 chapter: 3 from_verse: 16 to_verse: 16 }");
  EXPECT_EQ(passage.verses(0).text(), "For God so loved");
  EXPECT_EQ(origins()["tst"], pb::ListTranslationsResponse::TranslationInfo::ORIGIN_ADDED);
  EXPECT_THAT(staged(), testing::IsEmpty());

  // What came with the application stays; what was added goes.
  EXPECT_THAT(core.refusal<pb::RemoveTranslationPackRequest>("code: 'kjv'"),
              IsRefusal(invalid_arg, "kjv was not added from the translation list, so it is not removed from here"));
  core.call<pb::RemoveTranslationPackRequest>("code: 'tst'");
  EXPECT_EQ(row("tst").state(), Pack::STATE_AVAILABLE);
  EXPECT_FALSE(fs::exists(core.root() / "bibles/tst.qlmbible"));
  EXPECT_FALSE(origins().contains("tst"));
}

TEST_F(TranslationPacks, RefusalsOfInstallNameTheirCause) {
  host.add_pack("tst", translation_bytes(core.folder(), "tst"));
  // add_pack returns the entry in the list, so it can still be altered until publish signs it.
  host.add_pack("own", translation_bytes(core.folder(), "own")).reporting = "a yearly count of copies";
  host.add_pack("old", translation_bytes(core.folder(), "old")).revoked = true;
  host.publish();
  open();
  check_and_wait();
  EXPECT_THAT(core.refusal<pb::InstallTranslationPackRequest>("code: 'nope'"),
              IsRefusal(not_found, "no pack \"nope\" in the catalogue"));
  EXPECT_THAT(core.refusal<pb::InstallTranslationPackRequest>("code: 'own'"),
              IsRefusal(invalid_arg, "own: its licence asks for a yearly report nobody has agreed to file yet"));
  EXPECT_THAT(core.refusal<pb::InstallTranslationPackRequest>("code: 'old'"),
              IsRefusal(invalid_arg, "old: withdrawn by its publisher"));
  EXPECT_EQ(row("own").state(), Pack::STATE_NEEDS_OWNER);
  EXPECT_EQ(row("old").state(), Pack::STATE_REVOKED);
  // Nothing to stop is no error.
  EXPECT_EQ(core.call<pb::CancelTranslationPackRequest>("code: 'tst'").status().packs(0).state(), Pack::STATE_AVAILABLE);
}

// One answer of a misbehaving host and the status it must lead to. An empty detail means that some
// reason must be given but its words are not compared.
struct HostileList {
  std::string name;
  std::function<void(PackHost&)> script;
  Catalogue::Catalogue state;
  std::string detail;
};

TEST_F(TranslationPacks, AHostileListIsRefusedWithItsReasonAndTheKeptOneStays) {
  host.add_pack("tst", translation_bytes(core.folder(), "tst"));
  host.payload.serial = 5;
  host.publish();
  open();
  ASSERT_EQ(check_and_wait().catalogue(), Catalogue::CATALOGUE_CURRENT);

  const std::vector<HostileList> cases{
      {"flipped byte",
       [](PackHost& h) {
         std::string list = h.signed_list();
         // The key with its quotes and colon is 11 characters long, so an offset of 20 falls on
         // the tenth character of the payload value: the signed text changes while the JSON keys
         // around it stay as they were.
         list[list.find("\"payload\":\"") + 20] ^= 1;
         h.server.route(PackHost::list_path, Reply::text(list));
       },
       Catalogue::CATALOGUE_REFUSED, "the signature does not verify"},
      {"older serial",
       [](PackHost& h) {
         h.payload.serial = 4;
         h.publish();
       },
       Catalogue::CATALOGUE_REFUSED, "the list is older (serial 4) than one already seen here (serial 5)"},
      {"over a mebibyte",
       [](PackHost& h) { h.server.route(PackHost::list_path, Reply::long_body(1'048'577)); },
       Catalogue::CATALOGUE_UNREACHABLE, "the server sent more than 1048576 bytes"},
      {"eleven redirects",
       [](PackHost& h) {
         h.server.route(PackHost::list_path, Reply::redirect(h.server.url("/hop/1")));
         // /hop/1 to /hop/11 each lead to the next, and the last points to /hop/12, which is not
         // routed, so the chain never arrives at a list.
         for (int hop = 1; hop <= 11; ++hop) {
           h.server.route(fmt::format("/hop/{}", hop), Reply::redirect(h.server.url(fmt::format("/hop/{}", hop + 1))));
         }
       },
       Catalogue::CATALOGUE_UNREACHABLE, ""},
      {"redirect to http",
       [](PackHost& h) { h.server.route(PackHost::list_path, Reply::redirect("http://127.0.0.1:9/packs/catalogue.json")); },
       Catalogue::CATALOGUE_UNREACHABLE, ""},
  };
  // The cases share one core and one host, and each script replaces the route set by the one
  // before.
  for (const HostileList& hostile : cases) {
    SCOPED_TRACE(hostile.name);
    hostile.script(host);
    const auto refused = check_and_wait();
    EXPECT_EQ(refused.catalogue(), hostile.state);
    if (!hostile.detail.empty()) EXPECT_EQ(refused.detail(), hostile.detail);
    EXPECT_FALSE(refused.detail().empty());
    ASSERT_EQ(refused.packs_size(), 1) << "the list in use stays";
  }
  host.payload.serial = 5;

  // The kept list survives a restart.
  core.close();
  // No check is made after reopening, so the list comes from what was kept on disk and the
  // catalogue is Cached, not Current. The server's last route is still the redirect.
  core.open();
  const auto reopened = status();
  EXPECT_EQ(reopened.catalogue(), Catalogue::CATALOGUE_CACHED);
  EXPECT_EQ(reopened.packs_size(), 1);
}

// The counterpart of HostileList for a pack's file. The script is handed the good bytes to spoil,
// and detail is the beginning of the expected message.
struct HostilePack {
  std::string name;
  std::function<void(PackHost&, const std::string& bytes)> script;
  std::string detail;
};

TEST_F(TranslationPacks, AHostilePackIsRefusedAndLeavesNothingOnTheShelf) {
  const std::string good = translation_bytes(core.folder(), "tst");
  host.add_pack("tst", good);
  host.publish();
  open();
  check_and_wait();

  // The order matters: the first two cases leave the list as published, and the third replaces
  // only the checksum, which is enough because the listed size is still that of the good file. The
  // later ones change both.
  const std::vector<HostilePack> cases{
      {"wrong checksum",
       [](PackHost& h, const std::string& bytes) {
         h.server.route("/packs/tst.qlmbible", Reply{.body = bytes, .flip_byte_at = 100});
       },
       "the download does not match the list's checksum"},
      {"one byte short",
       [](PackHost& h, const std::string& bytes) {
         h.server.route("/packs/tst.qlmbible", Reply{.body = bytes.substr(0, bytes.size() - 1)});
       },
       fmt::format("the download was {} bytes and the list says {}", good.size() - 1, good.size())},
      {"not a translation",
       [](PackHost& h, const std::string& bytes) {
         std::string other = bytes;
         // Overwrites exactly the 16 bytes of SQLite's header string, so the length is unchanged.
         other.replace(0, 16, "not SQLite here!");
         // The list is made to agree with the bad file, so the checksum passes and the refusal has
         // to come from opening it.
         h.payload.packs[0].sha256 = qlm_packs::install::hex_digest(other);
         h.publish();
         h.server.route("/packs/tst.qlmbible", Reply{.body = other});
       },
       "the file does not open as a translation: "},
      {"an SQLite file that is no translation",
       [this](PackHost& h, const std::string&) {
         sqlite3* db = nullptr;
         const fs::path path = core.folder() / "plain.sqlite";
         sqlite3_open(path.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES ('hello');", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         const std::string other = qlm_base::read_file(path);
         h.payload.packs[0].sha256 = qlm_packs::install::hex_digest(other);
         h.payload.packs[0].size = other.size();
         h.publish();
         h.server.route("/packs/tst.qlmbible", Reply{.body = other});
       },
       "the file does not open as a translation: "},
      {"another code inside",
       [this](PackHost& h, const std::string&) {
         // A well-formed translation this time; only its code, abc, disagrees with the list's tst.
         const std::string other = translation_bytes(core.folder(), "abc");
         h.payload.packs[0].sha256 = qlm_packs::install::hex_digest(other);
         h.payload.packs[0].size = other.size();
         h.publish();
         h.server.route("/packs/tst.qlmbible", Reply{.body = other});
       },
       "the file does not open as a translation: "},
  };
  for (const HostilePack& hostile : cases) {
    SCOPED_TRACE(hostile.name);
    hostile.script(host, good);
    // Brings in the checksum and size just published. The scripts do not raise the serial, so this
    // also relies on a list with an unchanged serial being accepted.
    check_and_wait();
    core.call<pb::InstallTranslationPackRequest>("code: 'tst'");
    const Pack failed = settled("tst");
    EXPECT_EQ(failed.state(), Pack::STATE_FAILED);
    EXPECT_THAT(failed.detail(), testing::StartsWith(hostile.detail));
    EXPECT_FALSE(fs::exists(core.root() / "bibles/tst.qlmbible"));
    EXPECT_THAT(staged(), testing::IsEmpty());
  }

  // A file of the same code placed by the operator is theirs.
  host.payload.packs[0].sha256 = qlm_packs::install::hex_digest(good);
  host.payload.packs[0].size = good.size();
  host.publish();
  host.server.route("/packs/tst.qlmbible", Reply{.body = good});
  check_and_wait();
  qlm_base::write_atomic(core.root() / "bibles/tst.qlmbible", translation_bytes(core.folder(), "tst", "Placed here"));
  // No check or install has happened since the file appeared, so the row is worked out from what
  // is on disk when the status is asked for.
  EXPECT_EQ(row("tst").state(), Pack::STATE_CONFLICT);
  EXPECT_EQ(row("tst").detail(), "a translation coded tst is already on this computer");
  EXPECT_THAT(core.refusal<pb::InstallTranslationPackRequest>("code: 'tst'"),
              IsRefusal(invalid_arg, "tst: a translation coded tst is already on this computer"));
}

TEST_F(TranslationPacks, AStalledDownloadIsCancelledAtOnceAndQuittingStopsIt) {
  const std::string bytes = translation_bytes(core.folder(), "tst");
  host.add_pack("tst", bytes);
  host.publish();
  // The server sends half the file and then goes silent, so the download hangs until something
  // stops it.
  host.server.route("/packs/tst.qlmbible", Reply{.body = bytes, .stall_after = bytes.size() / 2});
  open();
  check_and_wait();

  core.call<pb::InstallTranslationPackRequest>("code: 'tst'");
  // Half the file arrives before the stall, so progress comes to rest near 0.5 and passes 0.4.
  // Waiting for this puts the cancel in the middle of a transfer.
  ASSERT_TRUE(wait_for([&] { return row("tst").progress() > 0.4F; }));
  EXPECT_THAT(core.refusal<pb::InstallTranslationPackRequest>("code: 'tst'"), IsRefusal(busy, "tst is already downloading"));
  EXPECT_THAT(core.refusal<pb::RemoveTranslationPackRequest>("code: 'tst'"), IsRefusal(busy, "tst is already downloading"));
  const auto asked = std::chrono::steady_clock::now();
  core.call<pb::CancelTranslationPackRequest>("code: 'tst'");
  const Pack freed = settled("tst");
  // The rest of the file is not coming, so a cancel that waited for more data would miss this
  // limit.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
  EXPECT_EQ(freed.state(), Pack::STATE_AVAILABLE) << "a cancel is no failure";
  EXPECT_THAT(staged(), testing::IsEmpty());

  // A cancelled pack can be installed again at once; this second download is the one that closing
  // must stop.
  core.call<pb::InstallTranslationPackRequest>("code: 'tst'");
  ASSERT_TRUE(wait_for([&] { return row("tst").progress() > 0.4F; }));
  const auto quitting = std::chrono::steady_clock::now();
  core.close();
  EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(2));
  EXPECT_FALSE(fs::exists(core.root() / "bibles/tst.qlmbible"));
}

TEST_F(TranslationPacks, ADroppedConnectionIsFetchedAgainAndProgressNeverGoesBack) {
  const std::string bytes = translation_bytes(core.folder(), "tst");
  host.add_pack("tst", bytes);
  host.publish();
  std::atomic<int> asked = 0;
  host.server.route("/packs/tst.qlmbible", [&](const net::RecordedRequest&) {
    // The first request is cut off at three quarters of the file; a later one gets it whole.
    return ++asked == 1 ? Reply{.body = bytes, .close_after = bytes.size() * 3 / 4} : Reply{.body = bytes};
  });
  open();
  check_and_wait();
  core.events().take_all();
  core.call<pb::InstallTranslationPackRequest>("code: 'tst'");
  EXPECT_EQ(settled("tst").state(), Pack::STATE_INSTALLED);
  EXPECT_EQ(asked, 2);
  float highest = 0;
  for (const pb::Event& event : changes_until_installed()) {
    for (const Pack& pack : event.translation_packs_changed().status().packs()) {
      if (pack.state() != Pack::STATE_DOWNLOADING) continue;
      // The second reply starts again from the first byte, so a progress taken straight from its
      // byte count would fall back here.
      EXPECT_GE(pack.progress(), highest);
      highest = pack.progress();
    }
  }
  // The first try gets to about 0.75, hence a limit of 0.7. Without this line, a progress stuck at
  // 0 would also satisfy the loop.
  EXPECT_GT(highest, 0.7F);
}

TEST_F(TranslationPacks, AWithdrawnPackGoesButAChangedCopyStays) {
  host.add_pack("tst", translation_bytes(core.folder(), "tst"));
  host.add_pack("two", translation_bytes(core.folder(), "two"));
  host.publish();
  open();
  check_and_wait();
  core.call<pb::InstallTranslationPackRequest>("code: 'tst'");
  ASSERT_EQ(settled("tst").state(), Pack::STATE_INSTALLED);
  core.call<pb::InstallTranslationPackRequest>("code: 'two'");
  ASSERT_EQ(settled("two").state(), Pack::STATE_INSTALLED);
  // tst is installed first and two second, so tst holds number 1 in the record of added packs.
  const std::uint64_t added_first = 1;

  // An update keeps its place in the adding order.
  host.payload.serial = 2;
  host.payload.packs[0].version = "2";
  const std::string newer = translation_bytes(core.folder(), "tst", "For God so loved the world");
  host.payload.packs[0].sha256 = qlm_packs::install::hex_digest(newer);
  host.payload.packs[0].size = newer.size();
  host.server.route("/packs/tst.qlmbible", Reply{.body = newer});
  host.publish();
  check_and_wait();
  EXPECT_EQ(row("tst").state(), Pack::STATE_UPDATE_AVAILABLE);
  core.call<pb::InstallTranslationPackRequest>("code: 'tst'");
  ASSERT_EQ(settled("tst").state(), Pack::STATE_INSTALLED);
  EXPECT_EQ(row("tst").installed_version(), "2");
  EXPECT_EQ(qlm_packs::install::read_record(core.root() / "bibles").packs.at("tst").added, added_first);
  const auto listed = core.call<pb::ListTranslationsRequest>();
  // Two bundled translations come first, then the added ones in adding order. tst was written
  // last, yet stands at index 2, ahead of two.
  ASSERT_EQ(listed.translations_size(), 4);
  EXPECT_EQ(listed.translations(2).code(), "tst");
  EXPECT_TRUE(listed.translations(2).removable());

  // The operator changes one copy; then the publisher withdraws both.
  qlm_base::File(qlm_base::File::open_for_update(core.root() / "bibles/two.qlmbible")).write("x");
  host.payload.serial = 3;
  host.payload.packs[0].revoked = true;
  host.payload.packs[1].revoked = true;
  host.publish();
  check_and_wait();
  // Checked with no further wait: the withdrawn file must be gone by the time the status leaves
  // Checking. two stays because its bytes are no longer those that were installed.
  EXPECT_FALSE(fs::exists(core.root() / "bibles/tst.qlmbible"));
  EXPECT_TRUE(fs::exists(core.root() / "bibles/two.qlmbible"));
  EXPECT_EQ(row("tst").state(), Pack::STATE_REVOKED);
}

TEST_F(TranslationPacks, OneCheckRunsAtATimeAndQuittingStopsAStalledOne) {
  // The request is taken but no response head comes, which keeps the first check open until the
  // core closes.
  host.server.route(PackHost::list_path, Reply{.stall_before_head = true});
  open();
  EXPECT_EQ(core.call<pb::CheckTranslationPacksRequest>().status().catalogue(), Catalogue::CATALOGUE_CHECKING);
  // Waits until the first request has reached the server, so that the second check surely meets a
  // running one.
  ASSERT_TRUE(wait_for([&] { return host.server.count(PackHost::list_path) == 1; }));
  EXPECT_EQ(core.call<pb::CheckTranslationPacksRequest>().status().catalogue(), Catalogue::CATALOGUE_CHECKING);
  const auto quitting = std::chrono::steady_clock::now();
  core.close();
  EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(2));
  // Counted after the core has closed, when a second request could no longer be on its way.
  EXPECT_EQ(host.server.count(PackHost::list_path), 1U);
}

TEST(TranslationPacksUnconfigured, ABuildWithNoListAddressAsksNobody) {
  // Both variables are set before the core is built. The fixture is not used, as this test needs
  // no PackHost.
  net::ScopedEnvironment base("QLM_DOWNLOAD_BASE", "");
  net::ScopedEnvironment keys("QLM_PACKS_KEYS", "");
  TestCore core;
  const auto checked = core.call<pb::CheckTranslationPacksRequest>().status();
  EXPECT_EQ(checked.catalogue(), Catalogue::CATALOGUE_NOT_CONFIGURED);
  EXPECT_EQ(checked.detail(), "this build has no translation list address yet");
  EXPECT_EQ(core.call<pb::ListTranslationPacksRequest>().status().catalogue(), Catalogue::CATALOGUE_NOT_CONFIGURED);
}

}  // namespace
}  // namespace qlm_test
