// A newcomer's first weeks with the real program on two screens, in the order the README leads
// them, one stretch a test so that a failure says where: Get started and the sample service; a show
// made on its stage and in its words, with a countdown; a theme designed for a song and another for
// the stage screen; a translation added from the download host and read; a collection carried to a
// second library; a phone paired from the QR code on screen, driving and handing back; an AI app,
// through the bridge, reading the library and asking to take the next slide; a reference spoken in
// the room; a gathering pulled from the church's server and run; and an update installed at quit.
// Each stretch starts from a home of its own, with what the stretches before it would have left
// there, since the stretches may run on separate desktops.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QClipboard>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>

#include "platform/strings.h"
#include "tests/support/process/child_program.h"
#include "tests/support/app/church_link.h"
#include "tests/support/app/phone_pairing.h"
#include "tests/support/app/release_feed.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/app/speech_files.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/translation_pack.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/net/church_server.h"
#include "tests/support/net/pack_host.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/screenshots.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// The cover that the audience screen shows before anything goes live has a dark violet ground.
bool showsCover(const QImage& picture) {
  const QColor ground = picture.pixelColor(200, 750);
  return ground.blue() > ground.red() + 15 && ground.value() < 90;
}

// How many of every fourth pixel of `area` have each of red, green and blue at `level` or above.
int brightIn(const QImage& picture, const QRect& area, int level) {
  int bright = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2) {
    for (int x = area.left(); x <= area.right(); x += 2) {
      const QColor pixel = picture.pixelColor(x, y);
      bright += std::min({pixel.red(), pixel.green(), pixel.blue()}) >= level;
    }
  }
  return bright;
}

// The sample service opens on its lobby countdown: the welcome line in white across the top, and
// none of the cover's pale quill in the middle. The lobby's moving ground starts out as dark and as
// blue as the cover's, so the ground tells neither from the other.
testing::AssertionResult showsTheLobby(const QImage& picture) {
  const int welcome = brightIn(picture, {600, 216, 250, 162}, 200);
  const int quill = brightIn(picture, {970, 400, 60, 60}, 120);
  if (welcome > 100 && quill == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the welcome line has " << welcome << " white points and the quill "
                                     << quill << " pale ones";
}

class NewUser : public testing::Test {
 protected:
  // The program on `home`, its console found and the pointer and keys ready.
  RemoteDriver& start(const TestCore& home, const QStringList& variables = {}, const fs::path& copy = {}) {
    program_.emplace(home, variables, QStringList{}, copy);
    console_ = program_->waitForWindow();
    ui_.emplace(*program_);
    return *ui_;
  }

  void quit() {
    ui_.reset();
    program_->press("ctrl+q");
    EXPECT_EQ(program_->waitForExit(), 0) << qlm::utf8(program_->log());
    program_.reset();
  }

  RunningProgram& program() { return *program_; }
  [[nodiscard]] QImage audience(const QString& name) {
    const QImage picture = program_->settledAudience(console_);
    keepScreenshot(picture, name);
    return picture;
  }
  // What the column says is up: its name and, for a slide, where it stands; not the clock beside
  // them, which a countdown on air turns every second.
  [[nodiscard]] QString onAir() {
    QString up = ui_->element("output-column-now-name").text;
    if (const auto fact = ui_->find("output-column-now-fact")) up += " · " + fact->text;
    return up;
  }
  // Space on air, and what the column then says is up.
  QString advance() {
    const QString before = onAir();
    ui_->press("space");
    EXPECT_TRUE(eventually([&] { return onAir() != before; })) << qlm::utf8(before);
    return onAir();
  }
  // Opens a playlist by name through the switcher.
  void openPlaylist(const QString& name) {
    ui_->press("ctrl+o").type(name).press("Return");
    ASSERT_TRUE(ui_->waitFor("console-playlist-item-0")) << qlm::utf8(name);
  }
  // Takes the playlist's first item and lifts the cover.
  void goLive() {
    ui_->click("mode-live").click("console-playlist-item-0");
    ASSERT_TRUE(ui_->goLive()) << qlm::utf8(program_->log());
  }

  std::optional<RunningProgram> program_;
  std::optional<RemoteDriver> ui_;
  QRect console_;
};

TEST_F(NewUser, GetsStartedWithTheSampleServiceAndRunsIt) {
  const TestCore home(TestCore::Start::closed);
  RemoteDriver& ui = start(home);
  // The audience window may be up before its first frame is drawn, so wait for the cover.
  EXPECT_TRUE(eventually([&] { return showsCover(audience("walk-first-cover")); }));

  ui.click("main-menu").click("main-menu-get-started");
  ASSERT_TRUE(ui.waitFor("onboarding-dialog"));
  EXPECT_EQ(ui.element("onboarding-step-of").text, "Step 1 of 3");
  ui.screenshot("walk-get-started");
  ui.click("onboarding-skip");
  ui.click("onboarding-demo-load");
  // A load that ends in anything but Remove says why beside its button, or is still going.
  const auto demoState = [&] {
    const auto line = ui.find("onboarding-demo-line");
    return QString("load button %1, progress %2, line \"%3\"")
        .arg(ui.find("onboarding-demo-load") ? "shown" : "gone", ui.find("onboarding-demo-progress") ? "shown" : "gone",
             line ? line->text : QString());
  };
  ASSERT_TRUE(eventually([&] { return ui.find("onboarding-demo-remove").has_value(); }, 120s))
      << qlm::utf8(demoState()) << "\n"
      << qlm::utf8(program().log());
  EXPECT_EQ(ui.element("onboarding-demo-line").text, "Loaded. Sample Deruru is open behind this window.");
  ui.screenshot("walk-get-started-demo");
  ui.click("onboarding-primary");
  ASSERT_TRUE(ui.waitForText("onboarding-primary", "Done"));
  ui.screenshot("walk-get-started-ready");
  ui.click("onboarding-primary");
  ASSERT_TRUE(ui.waitForGone("onboarding-dialog"));

  // The sample service is open behind it, and runs.
  for (const QString song : {"Holy, Holy, Holy", "Amazing Grace", "Doxology"}) {
    EXPECT_TRUE(ui.waitFor(labelled(song).inside("service-list"))) << qlm::utf8(song);
  }
  ui.screenshot("walk-sample-service");
  goLive();
  QImage onAirPicture;
  (void)eventually([&] { return showsTheLobby(onAirPicture = audience("walk-sample-on-air")); });
  ASSERT_TRUE(showsTheLobby(onAirPicture)) << qlm::utf8(onAir());
  const QString first = onAir();
  EXPECT_NE(advance(), first);
  ui.screenshot("walk-sample-running");
  quit();
}

TEST_F(NewUser, MakesAShowOnItsStageAndInItsWordsWithACountdown) {
  TestCore home;
  home.close();
  RemoteDriver& ui = start(home);
  // A playlist first; the start surface's custom slides then go into it.
  ui.click("mode-prepare").click("service-list-band").click("playlist-new").type("Harvest").press("Return");
  ui.click(labelled("Custom slides"));
  ASSERT_TRUE(ui.waitFor("show-canvas-stage-boxes"));
  ui.screenshot("walk-show-new");

  // In its words first, the welcome.
  ui.click("show-editor-face-words").click("show-editor-words");
  ui.type("Welcome to the harvest");
  ASSERT_TRUE(ui.waitForTextContaining("show-editor-words", "Welcome to the harvest"));
  ui.screenshot("walk-show-words");

  // Then on the stage: a second slide from the strip, a box of words typed straight onto it, and
  // a countdown made in its picker and placed beside them.
  ui.click("show-editor-face-slides").click("show-strip-add").click("show-strip-new-slide-blank");
  ASSERT_TRUE(ui.waitFor(labelled("Slide 2").inside("show-strip")));
  ui.click(labelled("Slide 2").inside("show-strip"));
  ui.click("show-editor-header-insert").click("show-editor-header-insert-text");
  ASSERT_TRUE(ui.waitFor("show-canvas-stage-typing"));
  ui.type("Supper is in the hall");
  ASSERT_TRUE(ui.waitForTextContaining("show-canvas-stage-typing", "Supper is in the hall"));
  ui.press("Escape");
  ASSERT_TRUE(ui.waitForGone("show-canvas-stage-typing"));
  ui.click("show-editor-header-insert").click("show-editor-header-insert-countdown");
  ASSERT_TRUE(ui.waitFor("countdown-picker-new"));
  ui.click("countdown-picker-new").fill("countdown-picker-name", "Supper").press("Return");
  ASSERT_TRUE(ui.waitForGone("countdown-picker-new"));
  ui.screenshot("walk-show-countdown");

  // On air, the room reads the words and then sees the countdown count.
  ASSERT_TRUE(ui.waitFor("console-playlist-item-0"));
  goLive();
  ASSERT_TRUE(eventually([&] { return showsWordsOnBlack(audience("walk-show-on-air")); }));
  advance();
  const QImage counting = audience("walk-show-counting");
  EXPECT_TRUE(eventually([&] { return audience("walk-show-counted") != counting; }));
  quit();

  home.open();
  const auto shows = home.call<pb::ListShowsRequest>().shows();
  ASSERT_EQ(shows.size(), 1);
  const pb::Show show = home.call<pb::GetShowRequest>("show: {}", shows[0].show()).show();
  ASSERT_EQ(show.slides_size(), 2);
  QStringList words;
  bool countdown = false;
  for (const pb::Slide& slide : show.slides()) {
    for (const pb::Element& element : slide.elements()) {
      if (!element.has_text()) continue;
      words << QString::fromStdString(element.text().content().static_text());
      countdown = countdown || element.text().content().has_dynamic();
    }
  }
  EXPECT_TRUE(words.join('\n').contains("Welcome to the harvest")) << qlm::utf8(words.join('|'));
  EXPECT_TRUE(words.join('\n').contains("Supper is in the hall")) << qlm::utf8(words.join('|'));
  EXPECT_TRUE(countdown);
}

TEST_F(NewUser, DesignsAThemeForASongAndAnotherForTheStageScreen) {
  TestCore home;
  const std::uint64_t song = add_song(home, sample_song("Amazing Grace", {"Amazing grace", "How sweet the sound"}));
  add_playlist(home, "Sunday", {song_item(song)});
  home.close();
  RemoteDriver& ui = start(home);

  // Whether the themes list shows a theme of that name: a name typed in the editor is saved through
  // the library, and the menus that offer themes read it from there.
  const auto listed = [&](const QString& name) {
    return eventually([&] {
      for (const QString& id : ui.identifiers().filter(QRegularExpression("^themes-list-row-\\d+$"))) {
        if (const auto row = ui.find(id); row && row->text.contains(name)) return true;
      }
      return false;
    });
  };

  // A theme for the words: a new one, named, its lyrics set in italic.
  ui.click("main-menu").click("main-menu-themes");
  ASSERT_TRUE(ui.waitFor("theme-overlay"));
  ui.click("themes-list-new").click("themes-list-new-presentation");
  const QString lyricsFrame = "theme-editor-frame-roles.lyrics.frame";
  ASSERT_TRUE(ui.waitFor(lyricsFrame));
  ui.fill("theme-editor-name", "Harvest").press("Return");
  ASSERT_TRUE(listed("Harvest"));
  ui.click(lyricsFrame);
  ASSERT_TRUE(ui.waitFor("theme-role-panel"));
  ui.click("theme-role-toggles-italic");
  ui.screenshot("walk-theme-presentation");

  // And one for the stage screen.
  ui.click("themes-list-new").click("themes-list-new-stage");
  ASSERT_TRUE(ui.waitFor("theme-editor-frame-roles.clock.frame"));
  ui.fill("theme-editor-name", "Platform").press("Return");
  ASSERT_TRUE(listed("Platform"));
  ui.screenshot("walk-theme-stage");
  ui.click("theme-editor-close");
  ASSERT_TRUE(ui.waitForGone("theme-overlay"));

  // The song takes the first in its editor.
  openPlaylist("Sunday");
  ui.click("mode-prepare").click("console-playlist-item-0");
  ASSERT_TRUE(ui.waitForText("song-editor-title", "Amazing Grace"));
  ui.click("prepare-canvas-theme").click(labelled("Harvest"));
  ASSERT_TRUE(ui.waitForText("prepare-canvas-theme", "Harvest"));
  ui.screenshot("walk-theme-song");

  // A stage screen beside the audience takes the second.
  ui.press("ctrl+shift+o").click("outputs-add").click("outputs-add-stage");
  ASSERT_TRUE(ui.waitForTextContaining("outputs-health-summary", "of 3"));
  const auto stageRow = [&]() -> std::optional<QString> {
    for (const QString& id : ui.identifiers().filter(QRegularExpression("^output-row-\\d+$"))) {
      if (const auto row = ui.find(id); row && row->text.contains("Stage")) return id;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(eventually([&] { return stageRow().has_value(); }));
  ui.click(*stageRow()).click("output-stage-theme");
  ui.click(labelled("Platform"));
  ASSERT_TRUE(ui.waitForTextContaining("output-stage-theme", "Platform"));
  ui.screenshot("walk-theme-stage-screen");
  ui.click("outputs-close");

  goLive();
  EXPECT_TRUE(eventually([&] { return showsWordsOnBlack(audience("walk-theme-on-air")); }));
  quit();

  home.open();
  const auto themes = home.call<pb::ListThemesRequest>().themes();
  std::uint64_t harvest = 0, platform = 0;
  for (const auto& theme : themes) {
    if (theme.name() == "Harvest") harvest = theme.theme();
    if (theme.name() == "Platform") platform = theme.theme();
  }
  ASSERT_NE(harvest, 0U);
  ASSERT_NE(platform, 0U);
  EXPECT_EQ(home.call<pb::GetSongRequest>("song: {}", song).song().theme(), harvest);
  const auto outputs = home.call<pb::ListOutputsRequest>().outputs();
  EXPECT_TRUE(std::ranges::any_of(outputs, [&](const pb::Output& output) {
    return output.kind() == pb::OUTPUT_KIND_STAGE && output.routing().stage_theme() == platform;
  }));
}

TEST_F(NewUser, AddsATranslationFromTheDownloadHostAndReadsInIt) {
  TestCore home;
  install_bibles(home);
  home.close();
  net::PackHost host;
  auto& leb = host.add_pack("leb", translation_bytes(home.folder().path(), "leb", "Lexham so loved the world"));
  leb.name = "Lexham English Bible";
  leb.publisher = "Lexham Press";
  leb.licence_url = "https://example.org/terms";
  host.publish();
  RemoteDriver& ui = start(home);

  ui.click("companion-dock-pill-scripture").click("scripture-deck-translation-more");
  ui.click("scripture-translation-menu-manage");
  ASSERT_TRUE(ui.waitFor("manage-translations-available-leb")) << qlm::utf8(program().log());
  ui.screenshot("walk-translations");
  // Its sheet shows the terms; made the default before it lands, the deck reads in it.
  ui.click("manage-translations-available-leb");
  ASSERT_TRUE(ui.waitFor("translation-pack-terms"));
  ui.click("translation-pack-default");
  ASSERT_TRUE(ui.waitForText("translation-pack-default", "Default"));
  ui.screenshot("walk-translations-pack");
  ui.click("translation-pack-action");
  ASSERT_TRUE(ui.waitFor("manage-translations-added-leb")) << qlm::utf8(program().log());
  ui.screenshot("walk-translations-added");
  ui.click("manage-translations-close");
  ASSERT_TRUE(ui.waitForGone("manage-translations"));

  ASSERT_TRUE(ui.waitForTextContaining("scripture-deck-translations", "LEB"));
  ui.fill("companion-dock-search", "jn 3:16");
  EXPECT_TRUE(eventually([&] {
    for (const QString& identifier : ui.identifiers().filter(QRegularExpression("^scripture-verse-"))) {
      if (const auto verse = ui.find(identifier); verse && verse->value.contains("Lexham so loved the world"))
        return true;
    }
    return false;
  })) << qlm::utf8(program().log());
  ui.screenshot("walk-translations-read");
  quit();
}

TEST_F(NewUser, CarriesACollectionToASecondLibrary) {
  TestCore home;
  const auto picture = make_picture(home.folder() / "harvest.png", "orange");
  const auto media = home.call<pb::ImportMediaRequest>("source_paths: '{}'", picture.string()).imported(0).media();
  pb::PlaylistItem backdrop;
  backdrop.mutable_media()->set_media(media);
  backdrop.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
  add_playlist(home, "Harvest", {song_item(add_song(home, "Come, Ye Thankful People")), backdrop});
  home.close();
  const fs::path file = home.folder() / "Harvest.qlmcollection";
  {
    RemoteDriver& ui = start(home);
    ui.click("main-menu").click("main-menu-export-collection");
    ASSERT_TRUE(ui.waitFor("collection-export-sheet"));
    const auto harvestRow = [&]() -> std::optional<QString> {
      for (const QString& id : ui.identifiers().filter(QRegularExpression("^collection-export-row-"))) {
        if (const auto row = ui.find(id); row && row->text.contains("Harvest")) return id;
      }
      return std::nullopt;
    };
    ASSERT_TRUE(eventually([&] { return harvestRow().has_value(); }));
    ui.click(*harvestRow());
    ui.screenshot("walk-collection-export");
    ui.click("collection-export-save").chooseFile(qlm::fromPath(file));
    ASSERT_TRUE(eventually([&] { return fs::exists(file) && !ui.find("collection-job-chip"); }))
        << qlm::utf8(program().log());
    quit();
  }

  const TestCore second(TestCore::Start::closed);
  RemoteDriver& ui = start(second);
  ui.click("main-menu").click("main-menu-import-collection").chooseFile(qlm::fromPath(file));
  ASSERT_TRUE(ui.waitForTextContaining("collection-import-headline", "new")) << qlm::utf8(program().log());
  ui.screenshot("walk-collection-import");
  ui.click("collection-import-confirm");
  ASSERT_TRUE(ui.waitForGone("collection-import-sheet"));
  openPlaylist("Harvest");
  EXPECT_TRUE(ui.waitFor(labelled("Come, Ye Thankful People").inside("service-list")));
  EXPECT_TRUE(ui.waitFor(labelled("harvest").inside("service-list")));
  ui.screenshot("walk-collection-imported");
  quit();
}

TEST_F(NewUser, PairsAPhoneFromTheCodeOnScreenWhichDrivesAndHandsBack) {
  TestCore home;
  add_playlist(home, "Sunday",
               {song_item(add_song(home, sample_song("Amazing Grace", {"Amazing grace", "How sweet", "I once"})))});
  home.close();
  RemoteDriver& ui = start(home);
  openPlaylist("Sunday");
  goLive();
  ASSERT_TRUE(ui.waitForTextContaining("output-column-now", "Amazing Grace"));

  const auto link = pairingLinkOnScreen(ui, "walk-phone-pairing");
  ASSERT_TRUE(link);
  TestPhone phone("Ruth's phone");
  ASSERT_TRUE(phone.hello(onLoopback(*link), link->key, link->code));
  ASSERT_TRUE(phone.call(pb::envelope(pb::ListSongsRequest{})));
  ASSERT_TRUE(ui.waitForText("status-phone", "Ruth's phone · Same network"));
  ui.screenshot("walk-phone-paired");
  ui.click("settings-close");

  // The phone drives: its Next moves the audience on.
  const QString before = onAir();
  const auto next = phone.call(pb::envelope(pb::NextRequest{}), 2);
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->has_error()) << next->error().message();
  EXPECT_TRUE(eventually([&] { return onAir() != before; }));
  ui.screenshot("walk-phone-drove");

  // It hands the service back, and then only watches.
  phone.send_control(R"({"t":"release"})");
  EXPECT_TRUE(ui.waitForGone("status-phone"));
  ui.screenshot("walk-phone-handed-back");
  const QString held = onAir();
  EXPECT_NE(advance(), held);
  quit();
}

// An AI app's side of the bridge program: it writes JSON-RPC lines to the bridge's input and reads
// its answers, one a line.
class BridgedApp {
 public:
  explicit BridgedApp(const QString& link)
      : bridge_(QCoreApplication::applicationDirPath() + "/../bin/quillmere-mcp", {"--url", link},
                QProcessEnvironment::systemEnvironment().toStringList()) {}
  ~BridgedApp() {
    bridge_.closeInput();
    (void)bridge_.waitForFinished(std::chrono::seconds(10));
  }

  void send(const json& message) { bridge_.write(QByteArray::fromStdString(message.dump() + "\n")); }
  // The answer to the message with this id, skipping any other lines.
  [[nodiscard]] std::optional<json> answer(int id, std::chrono::milliseconds wait = patience) {
    std::optional<json> found;
    (void)eventually(
        [&] {
          while (bridge_.canReadLine()) {
            const json line = json::parse(bridge_.readLine().toStdString(), nullptr, false);
            if (line.is_object() && line.value("id", -1) == id) found = line;
          }
          return found.has_value() || !bridge_.running();
        },
        wait);
    return found;
  }
  void call(int id, const std::string& tool, json arguments = json::object()) {
    send({{"id", id}, {"jsonrpc", "2.0"}, {"method", "tools/call"},
          {"params", {{"name", tool}, {"arguments", std::move(arguments)}}}});
  }

 private:
  ChildProgram bridge_;
};

TEST_F(NewUser, LetsAnAiAppReadTheLibraryAndTakeTheNextSlideOnceAllowed) {
  TestCore home;
  add_playlist(home, "Sunday",
               {song_item(add_song(home, sample_song("Amazing Grace", {"Amazing grace", "How sweet", "I once"})))});
  home.close();
  RemoteDriver& ui = start(home);

  ui.press("ctrl+comma");
  ASSERT_TRUE(ui.waitFor("settings-drawer"));
  ui.click("settings-pane-assistant");
  ui.click("assistant-switch");
  ASSERT_TRUE(ui.waitForTextContaining("assistant-status", "On"));
  if (!ui.element("assistant-permission-5").isSelected) ui.click("assistant-permission-5");
  ASSERT_TRUE(eventually([&] { return ui.element("assistant-permission-5").isSelected; }));
  QGuiApplication::clipboard()->clear();
  ui.click("assistant-copy-link");
  QString link;
  ASSERT_TRUE(eventually([&] {
    link = QRegularExpression(R"(http://127\.0\.0\.1:\d+/mcp)").match(QGuiApplication::clipboard()->text()).captured();
    return !link.isEmpty();
  })) << qlm::utf8(QGuiApplication::clipboard()->text());
  ui.screenshot("walk-assistant-pane");
  ui.click("settings-close");
  openPlaylist("Sunday");
  goLive();

  BridgedApp app(link);
  app.send({{"id", 1}, {"jsonrpc", "2.0"}, {"method", "initialize"}, {"params", {{"protocolVersion", "2025-06-18"}}}});
  ASSERT_TRUE(app.answer(1));
  app.send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
  app.call(2, "list_songs");
  const auto songs = app.answer(2);
  ASSERT_TRUE(songs);
  EXPECT_NE(songs->dump().find("Amazing Grace"), std::string::npos) << songs->dump();

  // Its Next waits in the banner for the operator, who allows it.
  const QString before = onAir();
  app.call(3, "next");
  ASSERT_TRUE(ui.waitForText("assistant-approval-summary", "Show the next slide"));
  EXPECT_EQ(onAir(), before);
  ui.screenshot("walk-assistant-asks");
  ui.click("assistant-allow");
  const auto moved = app.answer(3);
  ASSERT_TRUE(moved);
  EXPECT_FALSE((*moved)["result"].value("isError", true)) << moved->dump();
  EXPECT_TRUE(eventually([&] { return onAir() != before; }));
  EXPECT_TRUE(ui.waitForGone("assistant-approval-summary"));
  ui.screenshot("walk-assistant-allowed");
  quit();
}

TEST_F(NewUser, HearsJohnThreeSixteenSpokenInTheRoom) {
  TestCore home;
  install_bibles(home);
  home.close();
  SpeechFiles speech(home.folder().path());
  RemoteDriver& ui = start(home, speech.variables());
  ui.click("companion-dock-pill-scripture").click("listen-set-up");
  ui.click("listen-import").chooseFile(qlm::fromPath(speech.importFolder));
  ASSERT_TRUE(ui.waitFor("listen-use-mix")) << qlm::utf8(program().log());
  ui.click("listen-use-mix").click("listen-use-input");
  ASSERT_TRUE(ui.waitFor("listen-try-status"));
  ui.screenshot("walk-listen-try");
  ui.click("listen-done");
  ASSERT_TRUE(ui.waitFor("listen-pause-pill"));

  const fs::path spoken = home.folder() / "spoken.wav";
  ASSERT_TRUE(SpeechFiles::shell("espeak-ng -v en-us -w '" + spoken.string() + "' 'John chapter three verse sixteen'"));
  ASSERT_TRUE(SpeechFiles::shell("paplay -d room '" + spoken.string() + "'"));
  const auto johnRow = [&]() -> std::optional<QString> {
    for (const QString& id : ui.identifiers().filter(QRegularExpression("^heard-row-\\d+$"))) {
      if (const auto row = ui.find(id); row && row->text.contains("John 3:16")) return id;
    }
    return std::nullopt;
  };
  const bool heard = eventually([&] { return johnRow().has_value(); });
  ui.screenshot("walk-listen-heard");
  ASSERT_TRUE(heard) << qlm::utf8(program().log());
  EXPECT_FALSE(onAir().contains("John 3:16"));

  ui.click(Target("heard-row-show").inside(*johnRow()));
  ASSERT_TRUE(eventually([&] { return onAir().contains("John 3:16"); })) << qlm::utf8(onAir());
  if (ui.find("console-go-live")) ui.click("console-go-live");
  EXPECT_TRUE(eventually([&] { return showsWordsOnBlack(audience("walk-listen-on-air")); }));
  quit();
}

TEST_F(NewUser, PullsAGatheringFromTheChurchServerAndRunsIt) {
  const net::PrivateKeyring keyring;
  net::ChurchServer church;
  church.set_gatherings("v1", R"([
 {"id":"g1","kind":"service","name":"Harvest Sunday","starts_at":1800000000,"due_at":1,"items":[
   {"id":"a","type":"scripture","title":"Reading","ready":true,"content":{"reference":"Psalm 23:1-2"}},
   {"id":"b","type":"notices","title":"Notices","ready":false}]}])");
  TestCore home;
  install_bibles(home);
  home.close();
  RemoteDriver& ui = start(home);
  ASSERT_TRUE(linkChurch(ui, church));
  ui.click("sync-pull");
  ASSERT_TRUE(ui.waitForText("sync-landing", "Made a playlist for Harvest Sunday from the phone."))
      << qlm::utf8(ui.element("sync-landing").text);
  ui.screenshot("walk-church-pulled");
  // With no web host to join at, the members' code stands alone, with no empty plate beside it.
  EXPECT_TRUE(ui.waitForText("sync-member-code", "HOPE-42"));
  EXPECT_FALSE(ui.find("sync-member-qr").has_value());
  ui.click("settings-close");

  openPlaylist("Harvest Sunday");
  ui.screenshot("walk-church-playlist");
  goLive();
  ASSERT_TRUE(ui.waitForTextContaining("output-column-now", "Psalms 23")) << qlm::utf8(onAir());
  EXPECT_TRUE(eventually([&] { return showsWordsOnBlack(audience("walk-church-on-air")); }));
  EXPECT_NE(advance(), QString());
  quit();
}

TEST_F(NewUser, IsOfferedAnUpdateThatDownloadsAndInstallsAtQuit) {
  TestCore home;
  home.close();
  ReleaseFeed feed(home);
  RemoteDriver& ui = start(home, feed.variables(), feed.program());
  ASSERT_TRUE(eventually([&] { return ui.find("update-sheet-updateNow").has_value(); }, 60s))
      << qlm::utf8(program().log());
  EXPECT_TRUE(ui.waitForText("update-sheet-heading", "Quillmere 1.0.0"));
  ui.screenshot("walk-update-offer");
  pressOnSheet(ui, "update-sheet-updateNow");
  ASSERT_TRUE(eventually([&] { return ui.find("update-sheet-installWhenIQuit").has_value(); }, 60s))
      << qlm::utf8(program().log());
  ui.screenshot("walk-update-ready");
  pressOnSheet(ui, "update-sheet-installWhenIQuit");
  ASSERT_TRUE(ui.waitForGone("update-sheet"));
  EXPECT_TRUE(ui.waitForTextContaining("status-update-chip", "Restart to install 1.0.0"));
  quit();
  ASSERT_TRUE(feed.handedOff());
  EXPECT_FALSE(fs::exists(feed.handOff() / "failed"));
  ASSERT_TRUE(feed.stopTheNewCopy());
}

}  // namespace
}  // namespace qlm_test
