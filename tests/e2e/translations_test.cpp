// Adding a translation from the signed list in the real program: from the deck's strip to the
// window and back to a verse read in it.
#include <gtest/gtest.h>

#include "tests/support/qt_test.h"

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/translation_pack.h"
#include "tests/support/net/pack_host.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;

// Each test starts from a closed library with Bibles installed and a host that lists two packs,
// leb and ylt. GoogleTest builds a new fixture for every test, so replies rerouted or entries
// changed in one test never reach the other.
class TranslationsWindow : public testing::Test {
 protected:
  TranslationsWindow() {
    install_bibles(home);
    // Closed before the test body starts the real program on this same home.
    home.close();
    // The entry is edited through the reference before `publish`, so the list goes out with these
    // details. leb is added first, which is what lets the update test find it again as
    // `packs.front()`.
    auto& leb = host.add_pack("leb", translation_bytes(home.folder().path(), "leb", "Lexham so loved the world"));
    leb.name = "Lexham English Bible";
    leb.publisher = "Lexham Press";
    leb.licence_url = "https://example.org/terms";
    host.add_pack("ylt", translation_bytes(home.folder().path(), "ylt", "Young so loved the world"));
    host.publish();
  }

  // Both members outlive the program, which is a local of the test body, so the host can answer
  // for as long as the program runs.
  TestCore home{TestCore::Start::closed};
  net::PackHost host;
};

// One road through the window, where each step needs the state the last one left. ASSERT guards
// what later steps depend on, EXPECT what is only looked at.
TEST_F(TranslationsWindow, AddsAPackFromTheStripAndReadsAVerseInIt) {
  RunningProgram program(home);
  program.waitForWindow();
  RemoteDriver ui(program);

  ui.click("companion-dock-pill-scripture");
  ASSERT_TRUE(ui.waitFor("scripture-deck-translation-more"));
  ui.click("scripture-deck-translation-more").click("scripture-translation-menu-manage");
  ASSERT_TRUE(ui.waitFor("manage-translations")) << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitFor("manage-translations-installed-kjv"));
  EXPECT_TRUE(ui.waitFor("manage-translations-included-web"));
  // The fixture gives leb to the host alone, so this row shows that the host's list was fetched
  // and accepted.
  ASSERT_TRUE(ui.waitFor("manage-translations-available-leb")) << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitForText("manage-translations-checked", "Checked today"));
  ui.screenshot("translations-window");

  // Made default before it lands, it becomes the default when it does.
  ui.click("manage-translations-available-leb");
  ASSERT_TRUE(ui.waitFor("translation-pack-leb"));
  EXPECT_TRUE(ui.waitFor("translation-pack-terms"));
  ui.screenshot("translations-pack-sheet");
  ui.click("translation-pack-default");
  // Waits until the choice shows before the download is started, so that the pack is sure to land
  // with it already made.
  ASSERT_TRUE(ui.waitForText("translation-pack-default", "Default"));
  ui.click("translation-pack-action");
  ASSERT_TRUE(ui.waitFor("manage-translations-added-leb")) << qlm::utf8(program.log());
  ui.screenshot("translations-added");
  ASSERT_TRUE(ui.waitFor("manage-translations-action-leb"));
  EXPECT_TRUE(ui.waitFor("manage-translations-default-leb"));

  // Removal asks first, and Keep keeps it.
  ui.click("manage-translations-action-leb").click("manage-translations-remove");
  ASSERT_TRUE(ui.waitFor("manage-translations-confirm-leb"));
  ui.screenshot("translations-remove-question");
  ui.click("manage-translations-keep-leb");
  // Had Keep removed the pack after all, the LEB chip and the verse looked for further down would
  // be missing.
  ASSERT_TRUE(ui.waitForGone("manage-translations-confirm-leb"));

  ui.click("manage-translations-credits");
  ASSERT_TRUE(ui.waitFor("scripture-credits"));
  ui.click("scripture-credits-copy");
  EXPECT_TRUE(ui.waitForText("scripture-credits-copy", "Copied"));
  ui.screenshot("translations-credits");
  ui.click("scripture-credits-back");
  ui.click("manage-translations-close");
  ASSERT_TRUE(ui.waitForGone("manage-translations"));

  // The deck shows the new chip, and reads in it.
  EXPECT_TRUE(ui.waitForTextContaining("scripture-deck-translations", "LEB"));
  ui.fill("companion-dock-search", "jn 3:16");
  // Verse identifiers are not known in advance, so each try scans all that are on screen by prefix
  // and compares the text. The words are the ones the fixture built into leb, so a verse from
  // another translation does not match.
  EXPECT_TRUE(eventually([&] {
    for (const QString& identifier : ui.identifiers()) {
      if (!identifier.startsWith("scripture-verse-")) continue;
      // Looked up afresh, since an element can go between the listing and this call.
      if (const auto verse = ui.find(identifier); verse && verse->value.contains("Lexham so loved the world"))
        return true;
    }
    return false;
  })) << qlm::utf8(program.log());
  ui.screenshot("translations-deck-reads-leb");

  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

// Takes the failures in turn within one run of the program: a list that does not verify, a stalled
// download, a damaged pack, then an update. The faulty replies are routed before the program
// starts, so its first fetch already meets them.
TEST_F(TranslationsWindow, SaysWhatTheHostDidAndCancelsAStalledDownloadAndUpdatesAChangedPack) {
  // First the list is not what the key signed.
  host.server.route(net::PackHost::list_path, net::Reply::text("{\"not\": \"signed\"}"));
  // Built from the same arguments as the fixture's ylt, so the listed entry still fits and only
  // the delivery differs.
  const std::string ylt = translation_bytes(home.folder().path(), "ylt", "Young so loved the world");
  host.server.route("/packs/ylt.qlmbible", net::Reply{.body = ylt, .stall_after = 1000});
  const std::string bad = translation_bytes(home.folder().path(), "bad", "Broken so loved");
  // The entry describes the bytes as built, while the route serves them with one byte flipped. The
  // length still agrees, so only a check of the content can tell. Being added after the fixture's
  // `publish`, the pack is listed only from the next one.
  host.add_pack("bad", bad);
  host.server.route("/packs/bad.qlmbible", net::Reply{.body = bad, .flip_byte_at = 100});

  RunningProgram program(home);
  program.waitForWindow();
  RemoteDriver ui(program);
  ui.click("companion-dock-pill-scripture").click("scripture-deck-translation-more").click("scripture-translation-menu-manage");
  ASSERT_TRUE(ui.waitForText("manage-translations-catalogue",
                             "The translation list did not verify, so nothing from it was used."))
      << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitFor("manage-translations-catalogue-detail"));

  // Puts the signed list back in place of the text routed above, now with the bad pack in it. The
  // program sees it once it is told to check again.
  host.publish();
  ui.click("manage-translations-check");
  ASSERT_TRUE(ui.waitFor("manage-translations-available-ylt")) << qlm::utf8(program.log());

  // A download that stalls is cancelled at once, and the row is free again.
  ui.click("manage-translations-action-ylt");
  // The stalled reply keeps the download unfinished, so there is time to press cancel.
  ASSERT_TRUE(ui.waitFor("manage-translations-progress-ylt"));
  ui.screenshot("translations-downloading");
  ui.click("manage-translations-cancel-ylt");
  ASSERT_TRUE(ui.waitForText("manage-translations-action-ylt", "Add"));

  // A pack whose bytes are not the ones listed does not install, and says so.
  ui.click("manage-translations-action-bad");
  ASSERT_TRUE(ui.waitForText("manage-translations-state-bad", "Did not install")) << qlm::utf8(program.log());

  // The leb pack lands, then its list entry changes.
  ui.click("manage-translations-action-leb");
  ASSERT_TRUE(ui.waitFor("manage-translations-installed-leb"));
  auto& leb = host.payload.packs.front();
  const std::string newer = translation_bytes(home.folder().path(), "leb", "Lexham, the second edition");
  leb.version = "2";
  // Size and digest are taken from the new bytes, and the route below serves those same bytes. If
  // they disagreed, the update would be refused as the bad pack was.
  leb.size = newer.size();
  leb.sha256 = qlm_packs::install::hex_digest(newer);
  host.server.route("/packs/leb.qlmbible", net::Reply{.body = newer});
  host.payload.serial = 2;
  host.publish();
  ui.click("manage-translations-check");
  ASSERT_TRUE(ui.waitForText("manage-translations-action-leb", "Update")) << qlm::utf8(program.log());
  ui.screenshot("translations-update-available");
  ui.click("manage-translations-action-leb");
  // Updated, it offers its menu again.
  EXPECT_TRUE(eventually([&] {
    // The text may change as soon as the download begins, so the progress element must be gone too
    // before the update counts as done.
    const auto action = ui.find("manage-translations-action-leb");
    return action && action->text != "Update" && !ui.find("manage-translations-progress-leb");
  })) << qlm::utf8(program.log());

  ui.press("Escape");
  ASSERT_TRUE(ui.waitForGone("manage-translations"));
  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

}  // namespace
}  // namespace qlm_test
