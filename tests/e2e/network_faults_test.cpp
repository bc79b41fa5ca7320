// The real program on air while the network goes away under its downloads and pulls, while the
// church's server dies, and while the program itself is killed in the middle of them. The network
// is one of the test's own, whose loopback the test takes down and brings up again, so the bytes
// that are lost are really lost on the way. Each time the audience keeps its picture, the operator
// is told in plain words, nothing is left half installed, and once the network is back the same
// thing works.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <thread>

#include "core/qlm-base/files.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "platform/strings.h"
#include "tests/support/app/church_link.h"
#include "tests/support/app/release_feed.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/net/church_server.h"
#include "tests/support/net/isolated_network.h"
#include "tests/support/net/pack_host.h"
#include "tests/support/net/private_keyring.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view gatherings = R"([
 {"id":"g1","kind":"service","name":"Harvest Morning","starts_at":1800000000,"due_at":1,"items":[
   {"id":"a","type":"notices","title":"Notices","ready":false}]},
 {"id":"g2","kind":"service","name":"Harvest Evening","starts_at":1800030000,"due_at":1,"items":[]}])";

// A translation, coded `code`, large enough to arrive in many pieces, with John 3:16 in it.
std::string translationBytes(const fs::path& folder, const std::string& code) {
  const fs::path path = folder / (code + ".qlmbible");
  qlm_search::VerseTexts verses;
  verses[*qlm_domain::VerseKey::make(43, 3, 16)] = "For God so loved the world, in " + code;
  for (std::uint16_t verse = 1; verse <= 176; ++verse) {
    verses[*qlm_domain::VerseKey::make(19, 119, verse)] =
        fmt::format("Verse {} of the long psalm, written out at length so that the file has some size to it: {}",
                    verse, std::string(400, 'x'));
  }
  qlm_search::write_bible(path, {{"code", code}, {"name", "Test " + code}}, verses);
  std::string bytes = qlm_base::read_file(path);
  fs::remove(path);
  return bytes;
}

bool holdsFile(const fs::path& folder, const std::string& name) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with(name)) return true;
  }
  return false;
}

std::size_t playlistsNamed(const TestCore& core, std::string_view name) {
  std::size_t count = 0;
  for (const auto& playlist : core.call<pb::ListPlaylistsRequest>().playlists()) count += playlist.name() == name;
  return count;
}

// Whether the control comes to read `expected` within `timeout`: for what ends on one of the
// program's own time limits, which may pass the driver's patience.
bool readsWithin(RemoteDriver& ui, const QString& id, const QString& expected, std::chrono::milliseconds timeout) {
  return eventually(
      [&] {
        if (const auto found = ui.find(id); found && found->text == expected) return true;
        std::this_thread::sleep_for(50ms);
        return false;
      },
      timeout);
}

void quit(RunningProgram& program) {
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

class NetworkFaults : public testing::Test {
 protected:
  NetworkFaults() {
    install_bibles(home);
    add_sample_service(home);
    home.close();
  }

  // Starts the program on this test's network.
  std::unique_ptr<RunningProgram> start(const QStringList& variables = {}) {
    return network.inside([&] { return std::make_unique<RunningProgram>(home, variables); });
  }

  // Opens Sunday and takes "Holy, Holy, Holy", and answers the audience's settled picture.
  static QImage goLive(RunningProgram& program, RemoteDriver& ui) {
    const QRect console = program.waitForWindow();
    ui.press("ctrl+o").type("Sunday").press("Return");
    ui.click("console-playlist-item-1");
    EXPECT_TRUE(ui.goLive()) << qlm::utf8(program.log());
    return program.settledAudience(console);
  }

  struct HeldPack {
    std::unique_ptr<net::PackHost> host;
    std::string bytes;
    std::shared_ptr<net::Hold> hold;
  };

  // A download host on this test's network that offers the translation `code`, whose download
  // stops half way until the hold is released.
  HeldPack hostPackHeldHalfWay(const std::string& code) {
    HeldPack pack{network.inside([] { return std::make_unique<net::PackHost>(); }),
                  translationBytes(home.folder().path(), code), std::make_shared<net::Hold>()};
    pack.host->add_pack(code, pack.bytes);
    pack.host->publish();
    pack.host->server.route("/packs/" + code + ".qlmbible",
                            net::Reply{.body = pack.bytes, .hold_after = pack.bytes.size() / 2, .hold = pack.hold});
    return pack;
  }

  static QImage audience(RunningProgram& program) { return program.settledAudience(program.waitForWindow()); }

  // The network goes away with part of an answer on its way; `hold` has kept the rest back until
  // now, and is let go into the network that is gone.
  void cutWhileHeld(net::Hold& hold) {
    network.take_down();
    hold.release();
    ASSERT_TRUE(eventually([&] { return network.holds_lost_bytes(); }))
        << "the rest of the answer was never sent into the network that is down";
  }

  net::IsolatedNetwork network;
  TestCore home;
  fs::path shelf = home.root() / "bibles";
};

#define SKIP_WITHOUT_A_NETWORK_OF_OUR_OWN()                                            \
  if (!network.refusal().empty()) GTEST_SKIP() << network.refusal() << ", so the network cannot be taken away"

// A translations window open over the console, its list checked.
void openTranslations(RemoteDriver& ui) {
  ui.click("companion-dock-pill-scripture").click("scripture-deck-translation-more").click("scripture-translation-menu-manage");
  ASSERT_TRUE(ui.waitFor("manage-translations"));
}

TEST_F(NetworkFaults, APackDownloadCutHalfWayHoldsUntilTheNetworkIsBackThenInstallsWhole) {
  SKIP_WITHOUT_A_NETWORK_OF_OUR_OWN();
  const auto [host, leb, hold] = hostPackHeldHalfWay("leb");

  const auto program = start();
  RemoteDriver ui(*program);
  const QImage onAir = goLive(*program, ui);
  openTranslations(ui);
  ASSERT_TRUE(ui.waitFor("manage-translations-available-leb")) << qlm::utf8(program->log());
  ui.click("manage-translations-action-leb");
  ASSERT_TRUE(hold->reached(patience));
  ASSERT_TRUE(ui.waitForTextContaining("manage-translations-progress-leb", "%"));
  cutWhileHeld(*hold);

  // While the rest is lost on the way, the row still downloads and nothing is on the shelf.
  EXPECT_TRUE(ui.find("manage-translations-progress-leb")) << qlm::utf8(ui.identifiers().join(' '));
  EXPECT_FALSE(holdsFile(shelf, "leb"));
  ui.screenshot("network-gone-mid-pack");
  EXPECT_EQ(audience(*program), onAir);

  // Back, the bytes sent into the gap arrive after all, and the pack is checked and lands.
  network.bring_up();
  ASSERT_TRUE(ui.waitFor("manage-translations-installed-leb")) << qlm::utf8(program->log());
  EXPECT_EQ(qlm_base::read_file(shelf / "leb.qlmbible"), leb);
  EXPECT_FALSE(holdsFile(shelf / ".staging", "leb"));

  // The list cannot be reached while the network is away, and says so; back, it checks again.
  network.take_down();
  ui.click("manage-translations-check");
  // No answer comes to the connection's first packet, so it takes the list's 30 seconds to connect.
  ASSERT_TRUE(readsWithin(ui, "manage-translations-catalogue",
                          "Could not reach the translation list. Check the connection and try again.", 90s))
      << qlm::utf8(ui.element("manage-translations-catalogue").text);
  EXPECT_TRUE(ui.waitFor("manage-translations-catalogue-detail"));
  ui.screenshot("network-gone-list-check");
  network.bring_up();
  ui.click("manage-translations-check");
  EXPECT_TRUE(ui.waitForText("manage-translations-catalogue", "Up to date."));
  EXPECT_EQ(audience(*program), onAir);
  quit(*program);
}

TEST_F(NetworkFaults, AProgramKilledHalfWayThroughAPackDownloadLeavesNothingAndAddsItNextTime) {
  SKIP_WITHOUT_A_NETWORK_OF_OUR_OWN();
  const auto [host, leb, hold] = hostPackHeldHalfWay("leb");
  {
    const auto program = start();
    RemoteDriver ui(*program);
    openTranslations(ui);
    ASSERT_TRUE(ui.waitFor("manage-translations-available-leb")) << qlm::utf8(program->log());
    ui.click("manage-translations-action-leb");
    ASSERT_TRUE(hold->reached(patience));
    program->signal(SIGKILL);
    EXPECT_FALSE(program->waitForExit());
  }
  EXPECT_FALSE(holdsFile(shelf, "leb"));

  host->server.route("/packs/leb.qlmbible", net::Reply{.body = leb});
  const auto program = start();
  RemoteDriver ui(*program);
  goLive(*program, ui);
  openTranslations(ui);
  ASSERT_TRUE(ui.waitForText("manage-translations-action-leb", "Add")) << qlm::utf8(program->log());
  ui.click("manage-translations-action-leb");
  ASSERT_TRUE(ui.waitFor("manage-translations-installed-leb")) << qlm::utf8(program->log());
  EXPECT_EQ(qlm_base::read_file(shelf / "leb.qlmbible"), leb);
  quit(*program);
}

constexpr auto unreachable = "Quillmere couldn't reach the church's server.";

TEST_F(NetworkFaults, APullCutHalfWayIsToldAndTryingAgainLandsTheServicesOnce) {
  SKIP_WITHOUT_A_NETWORK_OF_OUR_OWN();
  const net::PrivateKeyring keyring;
  auto church = network.inside([] { return std::make_unique<net::ChurchServer>(); });
  church->set_gatherings("v1", std::string(gatherings));
  const auto hold = std::make_shared<net::Hold>();
  church->hold("gatherings/pull", hold, 40);
  {
    const auto program = start();
    RemoteDriver ui(*program);
    const QImage onAir = goLive(*program, ui);
    ASSERT_TRUE(linkChurch(ui, *church));

    ui.click("sync-pull");
    ASSERT_TRUE(hold->reached(patience));
    cutWhileHeld(*hold);
    // The answer never ends, so it takes the church server's 10 seconds for one request.
    EXPECT_TRUE(readsWithin(ui, "sync-pull-note", unreachable, 60s)) << qlm::utf8(ui.element("sync-pull-note").text);
    EXPECT_TRUE(ui.waitForText("sync-status", "Can't reach the church's server"));
    EXPECT_FALSE(ui.find("sync-landing"));
    ui.screenshot("network-gone-mid-pull");
    EXPECT_EQ(audience(*program), onAir);

    network.bring_up();
    church->clear_script("gatherings/pull");
    ASSERT_TRUE(ui.waitForText("sync-status-pull", "Try again"));
    ui.click("sync-status-pull");
    // Pulled whole; with a service on air, its playlists wait until the service ends.
    EXPECT_TRUE(ui.waitForText("sync-landing", "2 waiting until the service ends.")) << qlm::utf8(program->log());
    EXPECT_TRUE(eventually([&] { return ui.element("sync-pull-note").text.startsWith("Last pulled"); }));
    EXPECT_EQ(audience(*program), onAir);
    quit(*program);
  }
  home.reopen();
  EXPECT_EQ(playlistsNamed(home, "Harvest Morning"), 0);
  EXPECT_EQ(playlistsNamed(home, "Sunday Morning"), 1);
}

TEST_F(NetworkFaults, AProgramKilledMidPullStartsWholeAndItsNextPullLandsTheServicesOnce) {
  SKIP_WITHOUT_A_NETWORK_OF_OUR_OWN();
  const net::PrivateKeyring keyring;
  auto church = network.inside([] { return std::make_unique<net::ChurchServer>(); });
  church->set_gatherings("v1", std::string(gatherings));
  const auto hold = std::make_shared<net::Hold>();
  church->hold("gatherings/pull", hold, 40);
  {
    const auto program = start();
    RemoteDriver ui(*program);
    ASSERT_TRUE(linkChurch(ui, *church));
    ui.click("sync-pull");
    ASSERT_TRUE(hold->reached(patience));
    program->signal(SIGKILL);
    EXPECT_FALSE(program->waitForExit());
  }
  church->clear_script("gatherings/pull");
  hold->release();
  {
    const auto program = start();
    RemoteDriver ui(*program);
    ui.press("ctrl+comma");
    ASSERT_TRUE(ui.waitFor("settings-drawer"));
    ui.click("settings-pane-churchSync");
    ASSERT_TRUE(ui.waitForTextContaining("sync-connected", "Connected to"));
    ui.click("sync-pull");
    EXPECT_TRUE(ui.waitForText("sync-landing", "Made 2 playlists from the phone.")) << qlm::utf8(program->log());
    const std::size_t pulls = church->count("gatherings/pull");
    ui.click("sync-pull");
    EXPECT_TRUE(eventually([&] { return church->count("gatherings/pull") > pulls; }));
    EXPECT_TRUE(ui.waitForGone("sync-landing"));
    ui.click("settings-close");
    goLive(*program, ui);
    quit(*program);
  }
  home.reopen();
  EXPECT_EQ(playlistsNamed(home, "Harvest Morning"), 1);
  EXPECT_EQ(playlistsNamed(home, "Sunday Morning"), 1);
}

// What the church's server was sent as on air, in order: each slide's words.
std::vector<std::string> publishedWords(const net::ChurchServer& church) {
  std::vector<std::string> words;
  for (const auto& body : church.bodies("live/publish")) {
    words.push_back(qlm_base::member(body, "on_air") == true ? qlm_base::member(body, "text").get<std::string>() : "");
  }
  return words;
}

TEST_F(NetworkFaults, WhenTheChurchServerDiesAndReturnsPublishingGoesOnWithNothingSentTwice) {
  const net::PrivateKeyring keyring;
  net::ChurchServer church;
  church.set_gatherings("v1", std::string(gatherings));
  RunningProgram program(home);
  RemoteDriver ui(program);
  ASSERT_TRUE(linkChurch(ui, church));
  if (ui.element("sync-publish-note").text == "Off") ui.click("sync-publish-switch");
  ASSERT_TRUE(ui.waitForText("sync-publish-note", "On"));
  ui.click("settings-close");
  const QImage onAir = goLive(program, ui);
  ASSERT_TRUE(eventually([&] { return !publishedWords(church).empty() && !publishedWords(church).back().empty(); }))
      << qlm::utf8(program.log());
  const std::string first = publishedWords(church).back();

  // The server goes; a slide taken meanwhile is not sent, and a pull says the server is not there.
  church.https().stop();
  ui.press("space");
  const auto coreLog = [&] { return qlm_base::read_file_if_present(home.root() / "logs/quillmere.log").value_or(""); };
  EXPECT_TRUE(eventually([&] { return coreLog().contains("live/publish dropped"); })) << coreLog();
  ui.press("ctrl+comma");
  ui.click("settings-pane-churchSync");
  ui.click("sync-pull");
  EXPECT_TRUE(ui.waitForText("sync-pull-note", unreachable)) << qlm::utf8(ui.element("sync-pull-note").text);
  EXPECT_TRUE(ui.waitForText("sync-status-pull", "Try again"));
  ui.screenshot("church-server-gone");
  const std::size_t sentBefore = church.bodies("live/publish").size();

  // Back on the same port, the next slide is published, and trying again pulls.
  church.https().listen_again();
  ui.click("sync-status-pull");
  EXPECT_TRUE(ui.waitForText("sync-landing", "2 waiting until the service ends.")) << qlm::utf8(program.log());
  ui.click("settings-close");
  ui.press("space");
  ASSERT_TRUE(eventually([&] { return church.bodies("live/publish").size() > sentBefore; }))
      << qlm::utf8(program.log());

  const auto words = publishedWords(church);
  EXPECT_EQ(std::ranges::count(words, first), 1);
  EXPECT_NE(words.back(), first);
  for (std::size_t at = 1; at < words.size(); ++at) EXPECT_NE(words[at], words[at - 1]) << "sent twice: " << words[at];
  EXPECT_NE(audience(program), onAir) << "the slides went on";
  quit(program);
}

// The program runs from a release folder and is offered the next release, from this test's network.
class UpdateNetworkFaults : public NetworkFaults {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_A_NETWORK_OF_OUR_OWN();
    feed = network.inside([&] { return std::make_unique<ReleaseFeed>(home); });
    archive = feed->installer();
  }

  void serveArchive(net::Reply reply) {
    reply.body = archive;
    feed->server().route(ReleaseFeed::installerPath, std::move(reply));
  }

  std::unique_ptr<RunningProgram> startRelease() {
    return network.inside(
        [&] { return std::make_unique<RunningProgram>(home, feed->variables(), QStringList{}, feed->program()); });
  }

  // The offer opens the sheet by itself once the listing has been read.
  static void waitForTheOffer(RunningProgram& program, RemoteDriver& ui) {
    ASSERT_TRUE(eventually([&] { return ui.find("update-sheet-updateNow").has_value(); }, 90s))
        << qlm::utf8(program.log());
  }

  [[nodiscard]] bool holdsPartOfTheArchive() const {
    return holdsFile(home.folder().path(), std::string(archiveName) + ".part");
  }
  [[nodiscard]] bool holdsTheArchive() const {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(home.folder().path(), error)) {
      if (entry.path().filename() == archiveName) return true;
    }
    return false;
  }

  // The offered release's archive, as staged.
  static constexpr auto archiveName = "quillmere-1.0.0-linux-x86_64.tar.zst";
  std::unique_ptr<ReleaseFeed> feed;
  std::string archive;
};

TEST_F(UpdateNetworkFaults, AnUpdateWithNoNetworkSaysSoAndOneCutHalfWayFinishesWhenTheNetworkIsBack) {
  const auto hold = std::make_shared<net::Hold>();
  serveArchive({.hold_after = archive.size() / 2, .hold = hold});
  const auto program = startRelease();
  RemoteDriver ui(*program);
  waitForTheOffer(*program, ui);
  pressOnSheet(ui, "update-sheet-later");
  ASSERT_TRUE(ui.waitForGone("update-sheet"));
  const QImage onAir = goLive(*program, ui);
  ui.click("status-update-chip");

  // With the network away, the connection is never answered and the download gives up.
  network.take_down();
  pressOnSheet(ui, "update-sheet-updateNow");
  ASSERT_TRUE(readsWithin(ui, "update-sheet-heading", "Couldn't get 1.0.0", 120s)) << qlm::utf8(program->log());
  EXPECT_FALSE(ui.element("update-sheet-subtitle").text.isEmpty());
  EXPECT_TRUE(ui.waitForTextContaining("status-update-chip", "Couldn't get 1.0.0"));
  ui.screenshot("network-gone-update");
  EXPECT_FALSE(holdsPartOfTheArchive());
  EXPECT_EQ(audience(*program), onAir);

  // Back, trying again downloads; cut half-way, it waits, and it ends when the network is back.
  network.bring_up();
  pressOnSheet(ui, "update-sheet-tryAgain");
  ASSERT_TRUE(hold->reached(60s)) << qlm::utf8(program->log());
  cutWhileHeld(*hold);
  EXPECT_TRUE(ui.waitForText("update-sheet-heading", "Downloading 1.0.0"));
  EXPECT_TRUE(holdsPartOfTheArchive());
  EXPECT_FALSE(holdsTheArchive());
  ui.screenshot("network-gone-mid-update");
  network.bring_up();
  EXPECT_TRUE(readsWithin(ui, "update-sheet-heading", "1.0.0 is ready to install", 120s)) << qlm::utf8(program->log());
  EXPECT_TRUE(ui.waitForText("status-update-chip", "Installs 1.0.0 after the service"));
  EXPECT_FALSE(holdsPartOfTheArchive());
  EXPECT_EQ(audience(*program), onAir);
  quit(*program);
}

TEST_F(UpdateNetworkFaults, AProgramKilledMidUpdateDownloadLeavesNoHalfFileAndDownloadsItWholeNextTime) {
  const auto hold = std::make_shared<net::Hold>();
  serveArchive({.hold_after = archive.size() / 2, .hold = hold});
  {
    const auto program = startRelease();
    RemoteDriver ui(*program);
    waitForTheOffer(*program, ui);
    pressOnSheet(ui, "update-sheet-updateNow");
    ASSERT_TRUE(hold->reached(60s)) << qlm::utf8(program->log());
    ASSERT_TRUE(eventually([&] { return holdsPartOfTheArchive(); }));
    program->signal(SIGKILL);
    EXPECT_FALSE(program->waitForExit());
  }
  hold->release();
  serveArchive({});

  // The next start clears the half file away and shows the release on the chip (the sheet opened
  // by itself once, for the first offer); the service goes on air, and the release downloads whole.
  const auto program = startRelease();
  RemoteDriver ui(*program);
  ASSERT_TRUE(eventually(
      [&] {
        const auto chip = ui.find("status-update-chip");
        return chip && chip->text.contains("1.0.0 available");
      },
      90s))
      << qlm::utf8(program->log());
  EXPECT_FALSE(holdsPartOfTheArchive());
  goLive(*program, ui);
  ui.click("status-update-chip");
  pressOnSheet(ui, "update-sheet-updateNow");
  EXPECT_TRUE(readsWithin(ui, "update-sheet-heading", "1.0.0 is ready to install", 120s)) << qlm::utf8(program->log());
  EXPECT_TRUE(holdsTheArchive());
  EXPECT_FALSE(holdsPartOfTheArchive());
  quit(*program);
}

}  // namespace
}  // namespace qlm_test
