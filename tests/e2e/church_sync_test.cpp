// Church sync in the real program: the link typed into the pane and kept in the keyring alone, and
// a pull that lands the coming services as playlists, and the members' code for the wall, against
// the loopback church server.
#include <gtest/gtest.h>

#include <csignal>

#include "core/qlm-base/files.h"
#include "platform/strings.h"
#include "tests/support/app/church_link.h"
#include "tests/support/app/qr_code.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/net/church_server.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/qt_test.h"

namespace qlm_test {
namespace {

constexpr std::string_view services = R"([
 {"id":"g1","kind":"service","name":"Sunday Morning","starts_at":1800000000,"due_at":1,"items":[
   {"id":"a","type":"notices","title":"Notices","ready":false},
   {"id":"b","type":"scripture","title":"Reading","ready":true,"content":{"reference":"Psalm 23:1"}}]},
 {"id":"g2","kind":"service","name":"Evening","starts_at":1800030000,"due_at":1,"items":[]}])";

bool anyFileHolds(const std::filesystem::path& folder, std::string_view needle) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && qlm_base::read_file(entry.path()).contains(needle)) return true;
  }
  return false;
}

TEST(ChurchSync, ALinkTypedInThePaneLandsTheServicesAndLeavesNoTraceOutsideTheKeyring) {
  const net::PrivateKeyring keyring;
  net::ChurchServer church;
  church.set_gatherings("v1", std::string(services));
  TestCore home;
  home.close();
  RunningProgram program(home, {"QLM_WEB_HOST=web.example"});
  RemoteDriver ui(program);
  ASSERT_TRUE(linkChurch(ui, church)) << qlm::utf8(ui.identifiers().filter("sync").join(' '));

  ui.click("sync-pull");
  EXPECT_TRUE(ui.waitForText("sync-landing", "Made 2 playlists from the phone."));
  // The members' code for the wall reads back as the join address, as a phone's camera would read it,
  // once the pane has drawn it.
  EXPECT_TRUE(eventually([&] {
    return readQrCode(ui.screenshot("church-sync-pulled"), ui.element("sync-member-qr").rect) ==
           "https://web.example/j/HOPE-42";
  }));
  ui.click("sync-pull");
  EXPECT_TRUE(eventually([&] { return church.count("gatherings/pull") == 2; }));
  EXPECT_TRUE(ui.waitForGone("sync-landing"));

  // The planner adds an item on the phone; the review takes it into the playlist.
  std::string planned(services);
  planned.replace(planned.find(R"({"id":"a")"), 0,
                  R"({"id":"p","type":"notices","title":"Prayer","ready":false},)");
  church.set_gatherings("v2", planned);
  ui.click("sync-pull");
  ASSERT_TRUE(ui.waitFor("sync-review-g1"));
  ui.click("sync-review-g1");
  ASSERT_TRUE(ui.waitFor("sync-review-row-p"));
  ui.screenshot("church-sync-review");
  ui.click("sync-review-apply");
  EXPECT_TRUE(ui.waitForGone("sync-changes-g1"));

  const auto found = keyring.run({"secret-tool", "lookup", "use", "church-sync"});
  EXPECT_EQ(found.output, church.link_code());
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  // The library, the preferences and the log know the address, never the secret.
  const std::string secret = church.link_code().substr(church.link_code().find(':') + 1);
  EXPECT_FALSE(anyFileHolds(home.folder().path(), secret));
  EXPECT_FALSE(qlm::utf8(program.log()).contains(secret));
}

TEST(ChurchSync, TheFollowAlongSlideLandsAtTheTopAndItsCodeReadsFromTheAudienceScreen) {
  const net::PrivateKeyring keyring;
  net::ChurchServer church;
  church.set_gatherings("v1", "[]");
  TestCore home;
  add_playlist(home, "Sunday", {song_item(add_song(home, "Amazing Grace"))});
  home.close();
  RunningProgram program(home, {"QLM_WEB_HOST=web.example"});
  const QRect console = program.waitForWindow();
  RemoteDriver ui(program);
  ui.press("ctrl+o").type("Sunday").press("Return");
  ASSERT_TRUE(ui.waitFor("console-playlist-item-0"));
  ASSERT_TRUE(linkChurch(ui, church));
  ui.click("sync-pull");
  ASSERT_TRUE(ui.waitFor("sync-follow-add"));
  ui.click("sync-follow-add");
  EXPECT_TRUE(ui.waitForText("sync-follow-add", "✓ In Sunday"));
  ui.click("settings-close");

  ui.click("console-playlist-item-0");
  ASSERT_TRUE(ui.goLive()) << qlm::utf8(program.log());
  EXPECT_EQ(readQrCode(program.settledAudience(console)), "https://web.example/j/HOPE-42");
  ui.screenshot("church-sync-follow-along");

  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

}  // namespace
}  // namespace qlm_test
