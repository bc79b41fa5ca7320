// Listen in the real program, on the test desktop's sound card: set up from the dock with the
// speech files downloaded from a loopback server or imported from a folder; then words spoken into
// the room suggest John 3:16 on the heard strip, Show puts it on the audience screen, and the
// room's sound source going away and coming back is told in the strip and the status strip.
#include <gtest/gtest.h>

#include "tests/support/qt_test.h"

#include <QRegularExpression>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include "core/qlm-base/files.h"
#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/app/speech_files.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/net/https_test_server.h"
#include "tests/support/net/websocket_test_server.h"
#include "tests/support/screenshots.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool shell(const std::string& command) { return SpeechFiles::shell(command); }

class ListenShow : public testing::Test {
 protected:
  ListenShow() {
    install_bibles(home);
    home.close();
  }

  void useArchive(const std::vector<std::string>& members, const std::string& tokens = {}) {
    EXPECT_TRUE(speech.useArchive(members, tokens));
  }

  // Downloads from the Listen settings and waits for the line that says why they did not come.
  static bool downloadFails(RemoteDriver& ui, const QString& why) {
    ui.click("listen-settings-files-download");
    return ui.waitForTextContaining("listen-settings-files-problem", why);
  }

  [[nodiscard]] QStringList variables() const { return speech.variables(); }

  // From the input page: Mix all channels, then Start listening.
  static void finishSetUp(RemoteDriver& ui) {
    ASSERT_TRUE(ui.waitFor("listen-use-mix"));
    ui.click("listen-use-mix").click("listen-use-input");
    ASSERT_TRUE(ui.waitFor("listen-try-status"));
    ui.screenshot("listen-e2e-try-it");
    ui.click("listen-done");
    ASSERT_TRUE(ui.waitFor("listen-pause-pill"));
  }

  TestCore home{TestCore::Start::closed};
  SpeechFiles speech{home.folder().path()};
  net::HttpsTestServer& server = speech.server;
  const fs::path& importFolder = speech.importFolder;
  const std::string& archive = speech.archive;
};

TEST_F(ListenShow, SetsUpFromTheDockWithADownloadThatIsCancelledAndResumed) {
  // The first attempt stops halfway until it is cancelled.
  server.route("/transducer.tar.bz2",
               net::Reply{.body = archive, .ranges = true, .stall_after = archive.size() / 2});

  RunningProgram program(home, variables());
  program.waitForWindow();
  RemoteDriver ui(program);
  ui.click("companion-dock-pill-scripture");
  ASSERT_TRUE(ui.waitFor("listen-offer")) << qlm::utf8(program.log());
  ui.screenshot("listen-e2e-offer");
  ui.click("listen-set-up");
  ASSERT_TRUE(ui.waitFor("listen-setup"));
  ui.screenshot("listen-e2e-setup");
  ui.click("listen-download");

  // The download goes on while the dialog moves to the input, and its line says how far it is.
  ASSERT_TRUE(ui.waitFor("listen-input-device")) << qlm::utf8(program.log());
  ASSERT_TRUE(ui.waitForTextContaining("listen-download-mini", "Downloading speech files")) << qlm::utf8(program.log());
  ui.screenshot("listen-e2e-downloading");
  ui.click("listen-cancel-download");
  ASSERT_TRUE(ui.waitForGone("listen-download-mini")) << qlm::utf8(program.log());

  // Closed, the set-up waits in the dock. The settings download again, resuming where the first stopped.
  ui.click("listen-setup-close");
  ASSERT_TRUE(ui.waitFor("listen-resume"));
  server.route("/transducer.tar.bz2", net::Reply{.body = archive, .ranges = true});
  program.press("ctrl+comma");
  ASSERT_TRUE(ui.waitFor("listen-settings-files-download")) << qlm::utf8(program.log());
  ui.click("listen-settings-files-download");
  const bool downloaded = ui.waitForTextContaining("listen-settings-files-row-subtitle", "Used when the cloud can't be reached.");
  ui.screenshot("listen-e2e-settings-downloaded");
  ASSERT_TRUE(downloaded) << qlm::utf8(ui.element("listen-settings-files-row-subtitle").text) << qlm::utf8(program.log());
  EXPECT_TRUE(eventually([&] {
    for (const auto& request : server.requests()) {
      if (request.target == "/transducer.tar.bz2" && request.header("Range").value_or("").starts_with("bytes="))
        return true;
    }
    return false;
  }));
  ui.click("settings-close");

  ui.click("listen-continue");
  finishSetUp(ui);
  ui.screenshot("listen-e2e-listening");

  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

TEST_F(ListenShow, HearsAReferenceInTheRoomAndShowsItAndSaysWhenTheRoomIsLost) {
  RunningProgram program(home, variables());
  const QRect console = program.waitForWindow();
  RemoteDriver ui(program);
  ui.click("companion-dock-pill-scripture").click("listen-set-up");
  ui.click("listen-import").chooseFile(qlm::fromPath(importFolder));
  finishSetUp(ui);

  const fs::path spoken = home.folder() / "spoken.wav";
  ASSERT_TRUE(shell("espeak-ng -v en-us -w '" + spoken.string() + "' 'Turn with me to John chapter three verse sixteen'"));
  ASSERT_TRUE(shell("paplay -d room '" + spoken.string() + "'"));
  const auto johnRow = [&]() -> std::optional<QString> {
    for (const QString& id : ui.identifiers().filter(QRegularExpression("^heard-row-\\d+$"))) {
      if (const auto row = ui.find(id); row && row->text.contains("John 3:16")) return id;
    }
    return std::nullopt;
  };
  const bool heard = eventually([&] { return johnRow().has_value(); });
  ui.screenshot("listen-e2e-heard");
  ASSERT_TRUE(heard) << qlm::utf8(program.log());
  // Nothing went on screen by itself.
  EXPECT_FALSE(ui.element("output-column-now").text.contains("John 3:16"));

  ui.click(Target("heard-row-show").inside(*johnRow()));
  ASSERT_TRUE(eventually([&] { return ui.element("output-column-now").text.contains("John 3:16"); }))
      << qlm::utf8(ui.element("output-column-now").text);
  // The console opens with the cover over the audience; going live lifts it.
  if (ui.find("console-go-live")) ui.click("console-go-live");
  EXPECT_TRUE(eventually([&] { return showsWordsOnBlack(audienceScreen(console)); }));
  keepScreenshot(program.settledAudience(console), "listen-e2e-audience");

  // The room's sink goes, and Listen says that its input is lost; it comes back, and Listen hears again.
  ASSERT_TRUE(shell("pactl unload-module module-null-sink"));
  ASSERT_TRUE(ui.waitForText("heard-header", "Lost the desk input. Waiting for it to come back."))
      << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitFor("status-chip-listen-lost"));
  ui.screenshot("listen-e2e-lost");
  ASSERT_TRUE(shell("pactl load-module module-null-sink sink_name=room norewinds=1"));
  EXPECT_TRUE(ui.waitFor("listen-pause-pill")) << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitForGone("status-chip-listen-lost"));

  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

TEST_F(ListenShow, SaysWhyADownloadFailedEachTimeAndKeepsRunning) {
  RunningProgram program(home, variables());
  program.waitForWindow();
  RemoteDriver ui(program);
  program.press("ctrl+comma");
  ASSERT_TRUE(ui.waitFor("listen-settings-files-download")) << qlm::utf8(program.log());

  server.route("/transducer.tar.bz2", net::Reply::text("gone", 404));
  EXPECT_TRUE(downloadFails(ui, "the server answered 404")) << qlm::utf8(ui.element("listen-settings").text);
  ui.screenshot("listen-e2e-download-404");
  server.route("/transducer.tar.bz2", net::Reply{.body = archive, .flip_byte_at = 100});
  EXPECT_TRUE(downloadFails(ui, "does not match its pinned SHA-256")) << qlm::utf8(ui.element("listen-settings").text);
  ui.screenshot("listen-e2e-download-digest");

  // Served whole, the same download succeeds.
  server.route("/transducer.tar.bz2", net::Reply{.body = archive, .ranges = true});
  ui.click("listen-settings-files-download");
  EXPECT_TRUE(ui.waitForTextContaining("listen-settings-files-row-subtitle", "Used when the cloud can't be reached."))
      << qlm::utf8(program.log());
  EXPECT_FALSE(ui.find("listen-settings-files-problem"));

  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

TEST_F(ListenShow, SaysWhenAnArchiveLacksAMember) {
  useArchive({"encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx"});
  RunningProgram program(home, variables());
  program.waitForWindow();
  RemoteDriver ui(program);
  program.press("ctrl+comma");
  ASSERT_TRUE(ui.waitFor("listen-settings-files-download")) << qlm::utf8(program.log());
  EXPECT_TRUE(downloadFails(ui, "tokens.txt is not in the archive")) << qlm::utf8(ui.element("listen-settings").text);

  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

TEST_F(ListenShow, SaysTheSpeechFilesAreDamagedWhenTheTokenTableWillNotLoad) {
  useArchive({"encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx"}, "a 0\nb 1\n");
  RunningProgram program(home, variables());
  program.waitForWindow();
  RemoteDriver ui(program);
  ui.click("companion-dock-pill-scripture").click("listen-set-up");
  ui.click("listen-import").chooseFile(qlm::fromPath(importFolder));
  ASSERT_TRUE(ui.waitFor("listen-use-mix")) << qlm::utf8(program.log());
  ui.click("listen-use-mix").click("listen-use-input");
  ASSERT_TRUE(ui.waitForTextContaining("listen-try-status", "The speech files are damaged")) << qlm::utf8(program.log());
  ui.screenshot("listen-e2e-damaged");
  EXPECT_TRUE(ui.waitFor("listen-download-problem"));

  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

TEST_F(ListenShow, HearsThroughTheCloudAndThisComputerTakesOverWhenTheCloudDrops) {
  // A streaming service of our own: the first session begins, hears a second of the room, sends one
  // finished turn and drops; later ones never begin, so this computer goes on hearing.
  net::WebSocketTestServer service;
  std::atomic<int> sessions = 0;
  service.route("/v3/ws", {.serve = [&](net::WebSocketPeer& peer) {
                  if (++sessions > 1) {
                    while (!peer.stopping() && !std::holds_alternative<qlm_net::server::Closed>(peer.read(50ms))) {
                    }
                    return;
                  }
                  peer.send_text(R"({"type":"Begin"})");
                  std::size_t audio = 0;
                  while (!peer.stopping() && audio < 32000) {
                    const auto read = peer.read(50ms);
                    if (const auto* frame = std::get_if<qlm_net::server::BinaryMessage>(&read)) audio += frame->bytes.size();
                    if (std::holds_alternative<qlm_net::server::Closed>(read)) return;
                  }
                  peer.send_text(
                      R"({"type":"Turn","turn_order":0,"end_of_turn":true,"words":[{"text":"marmalade","start":0,"end":300},)"
                      R"({"text":"romans","start":300,"end":600},{"text":"chapter","start":600,"end":900},)"
                      R"({"text":"eight","start":900,"end":1200},{"text":"verse","start":1200,"end":1500},)"
                      R"({"text":"twenty","start":1500,"end":1800},{"text":"eight","start":1800,"end":2100}]})");
                  peer.close(1011, "going away");
                }});
  const fs::path token = home.folder() / "cloud-token";
  std::ofstream(token) << "rehearsal-token\n";
  QStringList environment = variables();
  environment << "QLM_LISTEN_CLOUD=" + QString::fromStdString(service.url("/v3/ws")) + " " + qlm::fromPath(token);

  RunningProgram program(home, environment);
  program.waitForWindow();
  RemoteDriver ui(program);
  ui.click("companion-dock-pill-scripture").click("listen-set-up");
  ui.click("listen-import").chooseFile(qlm::fromPath(importFolder));
  finishSetUp(ui);

  const auto rowWith = [&](const QString& reference) -> std::optional<QString> {
    for (const QString& id : ui.identifiers().filter(QRegularExpression("^heard-row-\\d+$"))) {
      if (const auto row = ui.find(id); row && row->text.contains(reference)) return id;
    }
    return std::nullopt;
  };
  const bool fromTheCloud = eventually([&] { return rowWith("Romans 8:28").has_value(); });
  ui.screenshot("listen-e2e-cloud-romans");
  ASSERT_TRUE(fromTheCloud) << qlm::utf8(program.log());
  ASSERT_GE(service.requests().size(), 1U);
  EXPECT_TRUE(service.requests()[0].target.ends_with("&token=rehearsal-token")) << service.requests()[0].target;

  // The cloud has dropped: words spoken into the room are heard on this computer.
  const fs::path spoken = home.folder() / "spoken.wav";
  ASSERT_TRUE(shell("espeak-ng -v en-us -w '" + spoken.string() + "' 'Turn with me to John chapter three verse sixteen'"));
  ASSERT_TRUE(shell("paplay -d room '" + spoken.string() + "'"));
  const bool onThisComputer = eventually([&] { return rowWith("John 3:16").has_value(); });
  EXPECT_TRUE(onThisComputer) << qlm::utf8(program.log());
  // And the panel says where it hears, and why.
  ui.click("heard-menu");
  EXPECT_TRUE(ui.waitForTextContaining("listen-panel-status", "On this computer for now"))
      << qlm::utf8(ui.element("listen-panel-status").text);
  ui.screenshot("listen-e2e-cloud-gone-john");

  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  // What was heard went to the screen and nowhere else: no file of the library, its logs or its
  // settings holds a word of it.
  const QString written = runTool("grep", {"-rli", "--exclude=cloud-token", "marmalade", qlm::fromPath(home.folder().path())});
  EXPECT_TRUE(written.trimmed().isEmpty()) << "heard words were written to " << qlm::utf8(written);
}

// A streaming service of our own: begins, takes the room's audio, and after a second of it says
// "John chapter three", then "verse nineteen", then the whole reference again and another one.
// Told to drop, it closes the connection.
struct ScriptedCloud {
  static std::string turn(int order, const std::vector<std::string>& words) {
    std::string listed;
    for (std::size_t index = 0; index < words.size(); ++index) {
      listed += fmt::format(R"({}{{"text":"{}","start":{},"end":{}}})", index == 0 ? "" : ",", words[index],
                            1000 + order * 1000 + index * 200, 1150 + order * 1000 + index * 200);
    }
    return fmt::format(R"({{"type":"Turn","turn_order":{},"end_of_turn":true,"words":[{}]}})", order, listed);
  }

  void serve(net::WebSocketPeer& peer) {
    // Once dropped, the service stays gone: a session tried again never begins, or Listen would
    // come back to the cloud between one look at the panel and the next.
    if (drop) {
      peer.close(1011, "gone");
      return;
    }
    peer.send_text(R"({"type":"Begin","id":"rehearsal"})");
    std::size_t bytes = 0;
    int said = 0;
    while (!peer.stopping()) {
      if (drop) {
        peer.close(1011, "gone");
        return;
      }
      const auto read = peer.read(std::chrono::milliseconds(20));
      if (const auto* audio = std::get_if<qlm_net::server::BinaryMessage>(&read)) {
        bytes += audio->bytes.size();
        // 32,000 bytes are a second of 16 kHz 16-bit audio.
        if (said == 0 && bytes >= 32'000) {
          peer.send_text(turn(1, {"John", "chapter", "three"}));
          said = 1;
        } else if (said == 1 && bytes >= 64'000) {
          peer.send_text(turn(2, {"verse", "nineteen"}));
          said = 2;
        } else if (said == 2 && bytes >= 96'000) {
          // The same again, then something else, which shows that the repeat has been heard.
          peer.send_text(turn(3, {"John", "chapter", "three", "verse", "nineteen"}));
          peer.send_text(turn(4, {"Romans", "chapter", "eight", "verse", "twenty", "eight"}));
          said = 3;
        }
      } else if (std::holds_alternative<qlm_net::server::Closed>(read) ||
                 std::holds_alternative<qlm_net::server::ReadFailed>(read)) {
        return;
      }
    }
  }

  std::atomic<bool> drop = false;
};

TEST_F(ListenShow, NarrowsAChapterThroughTheCloudAndThePanelSaysWhereItHearsWhenSwitchedOrDropped) {
  ScriptedCloud script;
  net::WebSocketTestServer cloud;
  cloud.route("/v3/ws", net::WebSocketRoute{.serve = [&script](net::WebSocketPeer& peer) { script.serve(peer); }});
  const fs::path token = home.folder() / "cloud-token";
  std::ofstream(token) << "rehearsal-token";
  RunningProgram program(home, variables() << qlm::qs("QLM_LISTEN_CLOUD=" + cloud.url("/v3/ws") + " " + token.string()));
  program.waitForWindow();
  RemoteDriver ui(program);
  ui.click("companion-dock-pill-scripture").click("listen-set-up");
  ui.click("listen-import").chooseFile(qlm::fromPath(importFolder));
  finishSetUp(ui);

  // "John chapter three" comes as a row of the chapter, which "verse nineteen" narrows in place.
  const auto rows = [&] { return ui.identifiers().filter(QRegularExpression("^heard-row-\\d+$")); };
  ASSERT_TRUE(eventually([&] {
    // A row may be replaced between the listing and the reading.
    return std::ranges::any_of(rows(), [&](const QString& id) {
      const auto row = ui.find(id);
      return row && row->text.contains("John 3:19");
    });
  })) << qlm::utf8(rows().join(' ')) << qlm::utf8(program.log());
  ui.screenshot("listen-e2e-cloud-narrowed");
  // Narrowed in place, and said again within half a minute, it stays one row.
  ASSERT_TRUE(eventually([&] {
    const QStringList shown = rows();
    return std::ranges::any_of(shown, [&](const QString& id) {
      const auto row = ui.find(id);
      return row && row->text.contains("Romans 8:28");
    });
  })) << qlm::utf8(program.log());
  int johns = 0;
  for (const QString& id : rows()) {
    if (const auto row = ui.find(id); row && row->text.contains("John 3")) ++johns;
  }
  EXPECT_EQ(johns, 1);
  ui.click("heard-menu");
  EXPECT_TRUE(ui.waitForText("listen-panel-status", "Listening · about 0.7 s")) << qlm::utf8(program.log());
  ui.screenshot("listen-e2e-cloud-panel");
  // Switched to this computer and back from the panel, it says where it hears each time.
  ui.click("listen-panel-route-local");
  EXPECT_TRUE(ui.waitForText("listen-panel-status", "Listening · about 2 s")) << qlm::utf8(program.log());
  ui.click("listen-panel-route-cloud");
  EXPECT_TRUE(ui.waitForText("listen-panel-status", "Listening · about 0.7 s")) << qlm::utf8(program.log());

  // The cloud drops, and the panel says that this computer hears for now.
  script.drop = true;
  // The strip may fold while this computer's recogniser gets ready, and the panel closes with it:
  // open it again to read it.
  EXPECT_TRUE(eventually([&] {
    const auto status = ui.find("listen-panel-status");
    if (!status && ui.find("heard-menu")) ui.click("heard-menu");
    return status && status->text.contains("for now");
  })) << qlm::utf8(program.log());
  ui.screenshot("listen-e2e-cloud-dropped");

  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

}  // namespace
}  // namespace qlm_test
