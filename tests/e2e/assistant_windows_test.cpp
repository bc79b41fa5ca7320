// The assistant looking at and using the real program's windows through its door, as an assistant
// app would: JSON-RPC over loopback to the port that the program's log names.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <atomic>
#include <csignal>
#include <future>
#include <thread>

#include "core/qlm-base/files.h"
#include "core/qlm-base/image/codecs.h"
#include "core/qlm-base/base64.h"
#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/net/raw_socket.h"
#include "tests/support/outputs/audience_screen.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using qlm::qs;

// One tool call's result: its words, the picture if there is one, and whether it was refused.
struct ToolResult {
  std::string text;
  std::string png;
  bool isError = true;
};

class AssistantClient {
 public:
  explicit AssistantClient(std::uint16_t port) : port_(port) {}

  ToolResult call(std::string_view tool, json arguments = json::object()) const {
    const std::string body =
        json{{"id", 1}, {"jsonrpc", "2.0"}, {"method", "tools/call"},
             {"params", {{"arguments", std::move(arguments)}, {"name", tool}}}}
            .dump();
    RawSocket socket(port_);
    EXPECT_TRUE(socket.send(fmt::format("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: application/json\r\n"
                                        "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                                        port_, body.size(), body)));
    const std::string all = socket.receive_all(40s);
    const auto end = all.find("\r\n\r\n");
    ToolResult result;
    if (end == std::string::npos) return result;
    const json answer = json::parse(all.substr(end + 4), nullptr, false);
    if (!answer.contains("result")) {
      result.text = answer.dump();
      return result;
    }
    result.isError = answer["result"].value("isError", false);
    for (const auto& part : answer["result"]["content"]) {
      if (part.value("type", "") == "image") result.png = qlm_base::base64_decode(part.value("data", "")).value_or("");
      if (part.value("type", "") != "text") continue;
      // The words are the engine's answer, written as JSON: a refusal's message, or the tool's arm.
      const json said = json::parse(part.value("text", ""), nullptr, false);
      if (!said.is_object()) {
        result.text += part.value("text", "");
        continue;
      }
      if (said.contains("error")) result.text += said["error"].value("message", "");
      for (const auto& [key, arm] : said.items()) {
        if (!arm.is_object() || key == "error") continue;
        result.text += arm.value("text", "");
        if (arm.contains("png") && result.png.empty())
          result.png = qlm_base::base64_decode(arm.value("png", "")).value_or("");
      }
    }
    return result;
  }

 private:
  std::uint16_t port_;
};

// The handle of the line that names this identifier, such as "@e12".
std::string handleOf(const std::string& snapshot, const std::string& id) {
  const QRegularExpression line(QString("(@e\\d+) [^\\n]* id=%1(\\s|$)").arg(QRegularExpression::escape(qs(id))));
  return qlm::utf8(line.match(qs(snapshot)).captured(1));
}

// With $QLM_SCREENSHOTS set to a folder, a picture the assistant took is kept there to look at.
void keep(const std::string& png, const std::string& name) {
  if (const char* folder = std::getenv("QLM_SCREENSHOTS"); folder && *folder)
    qlm_base::write_atomic(std::filesystem::path(folder) / (name + ".png"), png);
}

std::uint64_t generationOf(const std::string& snapshot) {
  return QRegularExpression("^# snapshot (\\d+)").match(qs(snapshot)).captured(1).toULongLong();
}

class AssistantInTheProgram : public testing::Test {
 protected:
  AssistantInTheProgram() : song(add_song(home, sample_song("Grace", {"Amazing grace", "How sweet"}))) {
    add_playlist(home, "Sunday", {song_item(song)});
  }

  // Starts the program with the assistant on and these permissions, and finds its door.
  AssistantClient start(std::vector<pb::AssistantPermission> permissions) {
    if (program) {
      quit();
      home.open();
    }
    pb::ConfigureAssistantRequest on;
    on.set_enabled(true);
    for (const auto permission : permissions) on.add_permissions(permission);
    EXPECT_EQ(home.call(on).status().state(), pb::ASSISTANT_STATE_ON);
    const auto log = home.root() / "logs" / "quillmere.log";
    const auto before = doorLines(log);
    home.close();
    program.emplace(home);
    program->waitForWindow();
    std::uint16_t port = 0;
    EXPECT_TRUE(eventually([&] {
      const auto lines = doorLines(log);
      if (lines.size() <= before.size()) return false;
      port = lines.back();
      return true;
    })) << "no door in " << log;
    // The launch card can still stand over the console when its window first shows, and an
    // assistant's snapshot then reads the card.
    EXPECT_TRUE(RemoteDriver(*program).waitForGone("launch-window"));
    return AssistantClient(port);
  }

  static std::vector<std::uint16_t> doorLines(const std::filesystem::path& log) {
    std::vector<std::uint16_t> ports;
    if (!std::filesystem::exists(log)) return ports;
    static const QRegularExpression listening("agent: door listening on port (\\d+)");
    for (auto found = listening.globalMatch(qs(qlm_base::read_file(log))); found.hasNext();)
      ports.push_back(found.next().captured(1).toUShort());
    return ports;
  }

  void quit() {
    program->signal(SIGTERM);
    EXPECT_EQ(program->waitForExit(), 0) << qlm::utf8(program->log());
    program.reset();
  }

  void TearDown() override {
    if (program) quit();
  }

  TestCore home;
  const std::uint64_t song;
  std::optional<RunningProgram> program;
};

// Acts on the control with this identifier in a snapshot taken just before.
ToolResult actOn(const AssistantClient& assistant, const std::string& id, const json& action) {
  const auto seen = assistant.call("ui_snapshot", {{"ids", true}, {"scope", "all"}});
  const auto handle = handleOf(seen.text, id);
  EXPECT_FALSE(handle.empty()) << id << " in " << seen.text;
  return assistant.call("ui_act", {{"ref", handle}, {"snapshot", std::to_string(generationOf(seen.text))},
                                   {"action", action}});
}

TEST_F(AssistantInTheProgram, SeesTheConsoleFollowsTheOperatorAndRefusesAnOldHandle) {
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_USE_APP});
  RemoteDriver ui(*program);
  const auto first = assistant.call("ui_snapshot", {{"ids", true}});
  ASSERT_FALSE(first.isError) << first.text;
  EXPECT_NE(first.text.find("window=console"), std::string::npos) << first.text;
  // The live controls are there with their identifiers, marked as what puts things on air.
  const QRegularExpression goLive("@e\\d+ \\[button\\][^\\n]* on-air[^\\n]* id=console-go-live");
  EXPECT_TRUE(goLive.match(qs(first.text)).hasMatch()) << first.text;

  // The operator opens the outputs drawer: a wait for it returns, and a diff names what came.
  const auto base = assistant.call("ui_snapshot", {{"ids", true}, {"diff", true}});
  auto waiting = std::async(std::launch::async, [&] {
    return assistant.call("ui_wait", {{"id", "outputs-drawer"}, {"timeout_ms", 10000}});
  });
  std::this_thread::sleep_for(500ms);
  ui.press("ctrl+shift+o");
  ASSERT_TRUE(ui.waitFor("outputs-drawer"));
  const auto opened = waiting.get();
  EXPECT_FALSE(opened.isError) << opened.text;
  const auto changed = assistant.call("ui_snapshot", {{"ids", true}, {"diff", true}});
  ASSERT_FALSE(changed.isError) << changed.text;
  EXPECT_NE(changed.text.find("id=outputs-drawer"), std::string::npos) << changed.text;
  EXPECT_EQ(changed.text.find("no change"), std::string::npos) << changed.text;

  // A handle inside a drawer that has closed since is refused, though its snapshot is the latest.
  const auto drawer = assistant.call("ui_snapshot", {{"ids", true}, {"scope", "#outputs-drawer"}});
  const auto inDrawer = handleOf(drawer.text, "outputs-close");
  ASSERT_FALSE(inDrawer.empty()) << drawer.text;
  ui.press("ctrl+shift+o");
  ASSERT_TRUE(ui.waitForGone("outputs-drawer"));
  const auto closed = assistant.call("ui_act", {{"ref", inDrawer},
                                                {"snapshot", std::to_string(generationOf(drawer.text))},
                                                {"action", {{"press", json::object()}}}});
  EXPECT_TRUE(closed.isError);
  EXPECT_NE(closed.text.find("Take a new snapshot."), std::string::npos) << closed.text;

  // A handle of an older snapshot is refused.
  const auto handle = handleOf(first.text, "console-go-live");
  ASSERT_FALSE(handle.empty()) << first.text;
  const auto stale = assistant.call(
      "ui_act", {{"ref", handle}, {"snapshot", std::to_string(generationOf(first.text))}, {"action", {{"press", json::object()}}}});
  EXPECT_TRUE(stale.isError);
  EXPECT_NE(stale.text.find("Take a new snapshot."), std::string::npos) << stale.text;
}

TEST_F(AssistantInTheProgram, ChoosesAPopupsEntryAndLeavesTheThemesSwitchesAndSteppersAlone) {
  const std::uint64_t theme = add_theme(home, "Sunday");
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_EDIT_CONTENT,
                                pb::ASSISTANT_PERMISSION_USE_APP});
  RemoteDriver ui(*program);
  const auto act = [&](const std::string& id, const json& action) {
    const auto seen = assistant.call("ui_snapshot", {{"ids", true}});
    const auto handle = handleOf(seen.text, id);
    EXPECT_FALSE(handle.empty()) << id << " in " << seen.text;
    return assistant.call("ui_act", {{"ref", handle}, {"snapshot", std::to_string(generationOf(seen.text))},
                                     {"action", action}});
  };

  // The library's sort menu opens, its entry is chosen, and the menu the operator opens next has it.
  const auto sorted = act("library-sort", {{"select", {{"option", "recently edited"}}}});
  EXPECT_FALSE(sorted.isError) << sorted.text;
  ui.click("library-sort");
  ASSERT_TRUE(ui.waitFor("library-sort-recently-edited"));
  EXPECT_TRUE(ui.element("library-sort-recently-edited").isSelected);
  EXPECT_FALSE(ui.element("library-sort-title").isSelected);
  ui.press("Escape");

  // A theme is the operator's to change: its switch and its stepper are refused and stay as they are.
  ui.click("main-menu").click("main-menu-themes");
  ASSERT_TRUE(ui.waitFor("theme-overlay"));
  ui.click(qlm::qformat("themes-list-row-{}", theme));
  ui.click("theme-panel-header-slides");
  ASSERT_TRUE(ui.waitFor("theme-panel-lines"));
  const QString lines = ui.element("theme-panel-lines-count").text;
  for (const auto& [id, action] : std::vector<std::pair<std::string, json>>{
           {"theme-editor-guides", {{"set", {{"value", "on"}}}}}, {"theme-panel-lines", {{"set", {{"value", "7"}}}}}}) {
    const auto refused = act(id, action);
    EXPECT_TRUE(refused.isError) << id;
    EXPECT_NE(refused.text.find("Themes cannot be edited by an assistant"), std::string::npos) << refused.text;
  }
  EXPECT_EQ(ui.element("theme-panel-lines-count").text, lines);
}

TEST_F(AssistantInTheProgram, OnAirAndTheOperatorsOwnControlsAreRefusedWithoutTheirPermissions) {
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_USE_APP});
  RemoteDriver ui(*program);
  ui.press("ctrl+o").type("Sunday").press("Return");
  ui.click("console-go-live");
  ASSERT_TRUE(ui.waitForText("wall-pill-state", "LIVE"));
  const auto next = actOn(assistant, "console-next", {{"press", json::object()}});
  EXPECT_TRUE(next.isError);
  EXPECT_EQ(next.text, "Putting things on screen needs Run the playlist, which the operator has not turned on for the assistant.");

  ui.click("main-menu");
  ASSERT_TRUE(ui.waitFor("main-menu-import-collection"));
  const auto import = actOn(assistant, "main-menu-import-collection", {{"press", json::object()}});
  EXPECT_TRUE(import.isError);
  EXPECT_EQ(import.text.rfind("Only the operator can use ", 0), 0U) << import.text;
  ui.press("Escape");
}

TEST_F(AssistantInTheProgram, TypingASongsWordsNeedsEditingAndMovingItToTheTrashNeedsDelete) {
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_DELETE,
                                pb::ASSISTANT_PERMISSION_USE_APP});
  RemoteDriver ui(*program);
  const auto card = qlm::qformat("library-song-{}", song);
  ui.click("mode-prepare").click(card);
  ASSERT_TRUE(ui.waitFor("song-editor-words"));
  const QString words = ui.element("song-editor-words").text;
  const auto typed = actOn(assistant, "song-editor-words", {{"type", {{"text", "Other words"}}}});
  EXPECT_TRUE(typed.isError);
  EXPECT_NE(typed.text.find("Edit songs and slides"), std::string::npos) << typed.text;
  EXPECT_EQ(ui.element("song-editor-words").text, words);

  ui.rightClick(card);
  ASSERT_TRUE(ui.waitFor("library-menu-move-to-trash"));
  const auto trashed = actOn(assistant, "library-menu-move-to-trash", {{"press", json::object()}});
  EXPECT_FALSE(trashed.isError) << trashed.text;
  // The song is in a playlist, so the trash asks first; its answer needs Delete too.
  ASSERT_TRUE(ui.waitFor("trash-sheet-confirm"));
  const auto confirmed = actOn(assistant, "trash-sheet-confirm", {{"press", json::object()}});
  EXPECT_FALSE(confirmed.isError) << confirmed.text;
  EXPECT_TRUE(ui.waitForGone(card));
}

// The brightest sample inside the middle of a rectangle of a picture.
int brightestIn(const QImage& image, const QRect& frame) {
  const QRect inner =
      frame.adjusted(frame.width() / 5, frame.height() / 5, -frame.width() / 5, -frame.height() / 5) & image.rect();
  int brightest = 0;
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      brightest = std::max({brightest, pixel.red(), pixel.green(), pixel.blue()});
    }
  }
  return brightest;
}

// The same of a picture the assistant took, at one pixel a point.
int brightestIn(const std::string& png, const QRect& frame) {
  return brightestIn(QImage::fromData(QByteArray::fromStdString(png), "PNG"), frame);
}

TEST_F(AssistantInTheProgram, WithEditingTypedWordsReachTheSongAsTypingWould) {
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_EDIT_CONTENT,
                                pb::ASSISTANT_PERMISSION_USE_APP});
  RemoteDriver ui(*program);
  ui.click("mode-prepare").click(qlm::qformat("library-song-{}", song));
  ASSERT_TRUE(ui.waitFor("song-editor-words"));
  const auto typed = actOn(assistant, "song-editor-words", {{"type", {{"text", "Grace alone"}}}});
  EXPECT_FALSE(typed.isError) << typed.text;
  EXPECT_TRUE(ui.waitForTextContaining("song-editor-words", "Grace alone")) << qlm::utf8(ui.element("song-editor-words").text);
  quit();
  home.open();
  const auto stored = home.call<pb::GetSongRequest>("song: {}", song).song();
  EXPECT_NE(stored.DebugString().find("Grace alone"), std::string::npos) << stored.DebugString();
}

TEST_F(AssistantInTheProgram, PreviewsAreDarkWithoutRunThePlaylistAndShowTheAudienceWithIt) {
  const auto liveAudiencePreview = [&](std::vector<pb::AssistantPermission> permissions, const std::string& name,
                                       bool sees) {
    const auto assistant = start(std::move(permissions));
    RemoteDriver ui(*program);
    ui.press("ctrl+o").type("Sunday").press("Return");
    EXPECT_TRUE(ui.goLive());
    // The console's own live pane shows the slide first, so that a dark picture from the assistant
    // is its own and not a pane still waiting for the take.
    EXPECT_TRUE(eventually([&] {
      const auto pane = ui.find("live-pane-picture");
      return pane && brightestIn(ui.screenshot(qs(name + "-console")), pane->rect) > 150;
    }));
    const auto seen = assistant.call("ui_snapshot", {{"ids", true}, {"frames", true}});
    const QRegularExpression frame(R"(id=live-pane-picture frame=(-?\d+),(-?\d+),(\d+),(\d+))");
    const auto found = frame.match(qs(seen.text));
    EXPECT_TRUE(found.hasMatch()) << seen.text;
    const QRect pane(found.captured(1).toInt(), found.captured(2).toInt(), found.captured(3).toInt(),
                     found.captured(4).toInt());
    // Allowed to see the audience, the assistant's picture shows the slide once its mirror of the
    // output has caught up, which a busy machine delays; without the right it stays dark however
    // long it is asked, so asking again cannot make a dark picture pass as filled.
    int brightest = 0;
    const bool lit = eventually([&] {
      const auto picture = assistant.call("ui_screenshot", {{"annotate", true}});
      EXPECT_FALSE(picture.isError) << picture.text;
      EXPECT_NE(picture.text.find("mirrors="), std::string::npos) << picture.text;
      keep(picture.png, name);
      brightest = brightestIn(picture.png, pane);
      return !sees || brightest > 150;
    });
    EXPECT_TRUE(lit) << name << ": brightest " << brightest;
    return brightest;
  };
  const int dark =
      liveAudiencePreview({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_USE_APP}, "assistant-preview-dark", false);
  const int filled = liveAudiencePreview({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE,
                                          pb::ASSISTANT_PERMISSION_USE_APP},
                                         "assistant-preview-filled", true);
  EXPECT_LT(dark, 40);
  EXPECT_GT(filled, 150);
}

TEST_F(AssistantInTheProgram, PicturesTheWindowAtBothScalesAndPointsAtAControlUntilEscape) {
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_USE_APP});
  RemoteDriver ui(*program);
  // The whole console at one pixel a point; at two, only what is at most 1280 points wide.
  const QSize console = program->screenshot().size();
  const auto whole = assistant.call("ui_screenshot", {{"scale", 1}});
  ASSERT_FALSE(whole.isError) << whole.text;
  const auto size = qlm_base::codecs::measure_png(
      {reinterpret_cast<const std::uint8_t*>(whole.png.data()), whole.png.size()});
  EXPECT_EQ(int(size.width), console.width());
  const auto tooWide = assistant.call("ui_screenshot", {{"scale", 2}});
  EXPECT_TRUE(tooWide.isError);
  EXPECT_NE(tooWide.text.find(fmt::format("{}x", 2 * console.width())), std::string::npos) << tooWide.text;
  const auto controls = assistant.call("ui_screenshot", {{"scope", "#console-live-controls"}, {"scale", 2}, {"annotate", true}});
  ASSERT_FALSE(controls.isError) << controls.text;
  keep(controls.png, "assistant-live-controls-annotated");
  const auto sharp = qlm_base::codecs::measure_png(
      {reinterpret_cast<const std::uint8_t*>(controls.png.data()), controls.png.size()});
  const auto box = ui.element("console-live-controls").rect;
  EXPECT_NEAR(int(sharp.width), 2 * box.width(), 4);
  EXPECT_NE(controls.text.find("[button] \"Advance\""), std::string::npos) << controls.text;

  const auto seen = assistant.call("ui_snapshot", {{"ids", true}});
  const auto handle = handleOf(seen.text, "console-go-live");
  ASSERT_FALSE(handle.empty()) << seen.text;
  const auto pointed = assistant.call(
      "ui_highlight", {{"ref", handle}, {"snapshot", std::to_string(generationOf(seen.text))}, {"caption", "Start here"}});
  ASSERT_FALSE(pointed.isError) << pointed.text;
  // It is on the real screen, in the console, around the button.
  const auto button = ui.element("console-go-live").rect;
  // The ring fades in over the next frames, later still on a busy machine.
  QColor ring;
  EXPECT_TRUE(eventually([&] {
    ring = ui.screenshot("assistant-highlight-running").pixelColor(button.center().x(), button.top() - 4);
    return ring.blue() > ring.red() + 60;
  })) << qlm::utf8(ring.name());

  // Escape dismisses it, and a wait for that returns.
  auto waiting = std::async(std::launch::async, [&] {
    return assistant.call("ui_wait", {{"highlight_dismissed", true}, {"timeout_ms", 10000}});
  });
  std::this_thread::sleep_for(500ms);
  ui.press("Escape");
  const auto dismissed = waiting.get();
  EXPECT_FALSE(dismissed.isError) << dismissed.text;

  for (const auto& [timeout, words] : std::vector<std::pair<int, std::string>>{
           {1000, "Waited 1 second for"}, {1500, "Waited 1500 ms for"}, {45000, "Waited 30 seconds for"}}) {
    const auto waited = assistant.call("ui_wait", {{"id", "no-such-control"}, {"timeout_ms", timeout}});
    EXPECT_TRUE(waited.isError);
    EXPECT_NE(waited.text.find(words), std::string::npos) << waited.text;
  }
}

TEST_F(AssistantInTheProgram, AMainThreadHeldTooLongIsToldAndItsLateAnswerChangesNothing) {
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_USE_APP});
  RemoteDriver ui(*program);
  // The hold begins only when the program's main thread reads the question, which a busy machine
  // delays; until then a snapshot is answered at once, so ask again until one meets the held thread.
  std::atomic<bool> released = false;
  auto asking = std::async(std::launch::async, [&] {
    ToolResult answer = assistant.call("ui_snapshot");
    for (int tries = 0; !answer.isError && !released && tries < 500; ++tries) answer = assistant.call("ui_snapshot");
    return answer;
  });
  (void)program->ask(QJsonObject{{"holdMs", 6500}});
  released = true;
  const auto late = asking.get();
  EXPECT_TRUE(late.isError);
  EXPECT_EQ(late.text, "Quillmere did not answer in time. Try again.");
  const auto again = assistant.call("ui_snapshot");
  EXPECT_FALSE(again.isError) << again.text;
}

}  // namespace
}  // namespace qlm_test

namespace qlm_test {
namespace {

// Each slide is one line of H's, four more than the slide before, so the strokes across the audience
// screen tell which slide is up.
bool audienceShows(int slide) {
  return eventually([&] { return audienceStrokes() == 8 * slide; });
}

TEST_F(AssistantInTheProgram, TheNextSlideWaitsInTheBannerUntilTheOperatorAllowsIt) {
  add_playlist(home, "Strokes", {song_item(add_song(home, sample_song("H", {"HHHH", "HHHHHHHH", "HHHHHHHHHHHH"})))});
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE,
                                pb::ASSISTANT_PERMISSION_USE_APP});
  RemoteDriver ui(*program);
  ui.press("ctrl+o").type("Strokes").press("Return");
  ui.click("console-go-live");
  ASSERT_TRUE(audienceShows(1)) << audienceStrokes();
  EXPECT_FALSE(ui.find("assistant-approval-summary"));

  // Denied: the assistant is told, and the audience keeps its slide.
  auto asking = std::async(std::launch::async, [&] { return actOn(assistant, "console-next", {{"press", json::object()}}); });
  ASSERT_TRUE(ui.waitForText("assistant-approval-summary", "Show the next slide"));
  EXPECT_EQ(ui.element("assistant-allow").text, "Allow");
  ui.click("assistant-deny");
  const auto denied = asking.get();
  EXPECT_TRUE(denied.isError) << denied.text;
  EXPECT_TRUE(ui.waitForGone("assistant-approval-summary"));
  EXPECT_TRUE(audienceShows(1)) << audienceStrokes();

  // Allowed: the press goes through and the audience moves on.
  asking = std::async(std::launch::async, [&] { return actOn(assistant, "console-next", {{"press", json::object()}}); });
  ASSERT_TRUE(ui.waitFor("assistant-allow"));
  ui.click("assistant-allow");
  const auto allowed = asking.get();
  EXPECT_FALSE(allowed.isError) << allowed.text;
  EXPECT_TRUE(audienceShows(2)) << audienceStrokes();
  EXPECT_TRUE(ui.waitForGone("assistant-approval-summary"));
}

}  // namespace
}  // namespace qlm_test

namespace qlm_test {
namespace {

TEST_F(AssistantInTheProgram, ThePaletteOpensTheDrawerWhoseSwitchesAndLinkWork) {
  const auto assistant = start({pb::ASSISTANT_PERMISSION_READ_LIBRARY});
  RemoteDriver ui(*program);
  ui.press("ctrl+k").type("AI assistant");
  ASSERT_TRUE(ui.waitFor("palette-row-local:assistant"));
  ui.press("Return");
  ASSERT_TRUE(ui.waitFor("assistant-drawer"));
  EXPECT_EQ(ui.element("assistant-status").text, "On");
  ui.screenshot("assistant-drawer");

  // A grant reaches the engine: the assistant may now see the screen's windows.
  EXPECT_TRUE(assistant.call("ui_snapshot", {{"ids", true}}).isError);
  ui.click("assistant-permission-7");
  EXPECT_TRUE(eventually([&] { return !assistant.call("ui_snapshot", {{"ids", true}}).isError; }));

  // The link goes to the clipboard, where an AI app's set-up would paste it from.
  QGuiApplication::clipboard()->clear();
  ui.click("assistant-copy-link");
  ASSERT_TRUE(ui.waitForText("assistant-copy-link", "Copied"));
  EXPECT_TRUE(eventually([] { return QGuiApplication::clipboard()->text().contains("127.0.0.1"); }))
      << qlm::utf8(QGuiApplication::clipboard()->text());

  // Off: the door closes, and the permissions go from the drawer.
  ui.click("assistant-switch");
  ASSERT_TRUE(ui.waitForText("assistant-status", "Off"));
  EXPECT_TRUE(ui.waitForGone("assistant-permissions"));
  EXPECT_TRUE(eventually([&] {
    try {
      return assistant.call("ui_snapshot", {{"ids", true}}).isError;
    } catch (const std::exception&) {
      return true;  // The door is shut.
    }
  }));
  ui.press("Escape");
  EXPECT_TRUE(ui.waitForGone("assistant-drawer"));
}

}  // namespace
}  // namespace qlm_test
