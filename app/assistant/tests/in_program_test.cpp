// The assistant and the whole program in this process, its door on loopback: a press that waits
// for the operator, the assistant turned off while a call waits, and a highlight that follows its
// control.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <QRegularExpression>
#include <future>

#include "app/assistant/bridge/query_responder.h"
#include "app/shell/application.h"
#include "app/shell/window/main_window_controller.h"
#include "models/assistant/assistant_approval_model.h"
#include "models/live/live_model.h"
#include "platform/desktop/attention.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"

namespace qlm {
namespace {

using nlohmann::json;

// One tool call over loopback; answers the engine's answer as the tool's words carry it.
json callTool(std::uint16_t port, const std::string& tool, const json& arguments) {
  const std::string body = json{{"id", 1}, {"jsonrpc", "2.0"}, {"method", "tools/call"},
                                {"params", {{"arguments", arguments}, {"name", tool}}}}
                               .dump();
  const std::string request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  timeval patience{.tv_sec = 60, .tv_usec = 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  std::string answer;
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    char buffer[65536];
    for (ssize_t read; (read = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, read);
  }
  ::close(socket);
  const auto head = answer.find("\r\n\r\n");
  if (head == std::string::npos) return {};
  const json reply = json::parse(answer.substr(head + 4), nullptr, false);
  if (!reply.contains("result")) return {};
  return json::parse(reply["result"]["content"][0].value("text", ""), nullptr, false);
}

class OnAirForTheAssistant : public qlm_test::AppTest {
 protected:
  void SetUp() override {
    const auto song = qlm_test::add_song(engine, qlm_test::sample_song("Grace", {"Amazing grace", "How sweet"}));
    playlist = qlm_test::add_playlist(engine, "Sunday", {qlm_test::song_item(song)});
    launch();
  }

  // Turns the assistant on with these permissions and answers its door's port.
  std::uint16_t turnOn(std::initializer_list<pb::AssistantPermission> permissions) {
    pb::ConfigureAssistantRequest on;
    on.set_enabled(true);
    for (const auto permission : permissions) on.add_permissions(permission);
    const auto status = app().core.ask(on);
    EXPECT_TRUE(status) << utf8(status.error().message);
    if (!status) return 0;
    const QString link = QString::fromStdString(status->status().connection_link());
    return std::uint16_t(QRegularExpression(":(\\d+)/").match(link).captured(1).toUInt());
  }

  void goLive() {
    ASSERT_TRUE(live().catalogue.openPlaylist(playlist));
    live().selection.select({1});
    ASSERT_TRUE(live().transport.goLive().value());
    ASSERT_TRUE(ui.waitUntil([&] { return live().state.onAir().has_value(); }));
  }

  // Presses a control with the handle of a snapshot taken just before, on a thread of its own.
  // With `everyWindow`, the console is found though another window is the active one.
  static std::future<json> pressLater(std::uint16_t port, const std::string& id, bool everyWindow = false) {
    return std::async(std::launch::async, [port, id, everyWindow] {
      json arguments{{"ids", true}};
      if (everyWindow) arguments["scope"] = "all";
      const json seen = callTool(port, "ui_snapshot", arguments);
      const std::string text = seen["ui_snapshot"].value("text", "");
      const auto line = QRegularExpression(QString("(@e\\d+) [^\\n]* id=%1").arg(QString::fromStdString(id)))
                            .match(QString::fromStdString(text));
      return callTool(port, "ui_act", {{"ref", line.captured(1).toStdString()},
                                       {"snapshot", seen["ui_snapshot"].value("generation", "0")},
                                       {"action", {{"press", json::object()}}}});
    });
  }

  bool answered(std::future<json>& call) {
    return ui.waitUntil([&] { return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  }

  std::uint64_t playlist = 0;
};

TEST_F(OnAirForTheAssistant, TheNextSlideWaitsForTheOperatorsAllowInTheBannerAndThenMovesTheAudience) {
  const auto port = turnOn({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE,
                            pb::ASSISTANT_PERMISSION_USE_APP});
  ASSERT_NE(port, 0);
  goLive();
  const auto before = live().state.current();
  ASSERT_TRUE(before);

  // Deny: the call is answered and the audience stays where it was.
  auto denied = pressLater(port, "console-next");
  ASSERT_TRUE(ui.waitFor("assistant-approval-summary"));
  EXPECT_EQ(ui.text("assistant-approval-summary"), "Show the next slide");
  ui.click("assistant-deny");
  ASSERT_TRUE(answered(denied));
  const json refused = denied.get();
  EXPECT_FALSE(refused.value("ui_act", json::object()).value("text", "").starts_with("Pressed")) << refused.dump();
  EXPECT_TRUE(ui.waitUntil([&] { return !app().window().assistantBanner()->isVisible(); }));
  EXPECT_EQ(live().state.current(), before);

  // The assistant's calls block its own thread; the main thread goes on answering the windows.
  auto pressing = pressLater(port, "console-next");
  ASSERT_TRUE(ui.waitUntil([&] { return app().window().assistantBanner()->isVisible(); }));
  ASSERT_TRUE(ui.waitFor("assistant-allow"));
  EXPECT_EQ(live().state.current(), before);
  // At the foot of the regions, in the middle, inside the window.
  const QRect banner = ui.rect("assistant-approval-summary");
  const QRect window = session->window()->rect();
  EXPECT_TRUE(window.contains(banner)) << banner.x() << "," << banner.y() << " " << banner.width() << "x" << banner.height();
  EXPECT_GT(banner.top(), window.height() / 2);
  ui.screenshot("assistant-banner-in-program");
  ui.click("assistant-allow");
  ASSERT_TRUE(answered(pressing));
  const json pressed = pressing.get();
  EXPECT_TRUE(pressed["ui_act"].value("text", "").starts_with("Pressed @e")) << pressed.dump();
  EXPECT_NE(pressed["ui_act"].value("text", "").find("[button] \"Advance\""), std::string::npos) << pressed.dump();
  EXPECT_TRUE(ui.waitUntil([&] { return live().state.current() && live().state.current()->slideIndex == before->slideIndex + 1; }));
  EXPECT_TRUE(ui.waitUntil([&] { return !app().window().assistantBanner()->isVisible(); }));
}

// The console is called for only when the operator is in another window, and once for a stretch of
// waiting; the mark goes when the operator comes back.
TEST_F(OnAirForTheAssistant, AWaitingRequestMarksTheConsoleOnlyWhileAnotherWindowIsActive) {
  const auto port = turnOn({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE,
                            pb::ASSISTANT_PERMISSION_USE_APP});
  ASSERT_NE(port, 0);
  goLive();
  QWidget* console = session->window();
  const auto activate = [&](QWidget* window) {
    window->raise();
    window->activateWindow();
    return ui.waitUntil([&] { return window->isActiveWindow(); });
  };

  // While the console is active: nothing is marked.
  ASSERT_TRUE(activate(console));
  auto first = pressLater(port, "console-next");
  ASSERT_TRUE(ui.waitFor("assistant-allow"));
  ui.settle();
  EXPECT_FALSE(WindowAttention::isMarked(console->windowHandle()));
  ui.click("assistant-deny");
  ASSERT_TRUE(answered(first));
  first.get();
  ASSERT_TRUE(ui.waitUntil([&] { return !app().models.assistantApproval->isVisible(); }));

  // The operator is in another window: the console is marked until the operator comes back.
  QWidget other;
  other.setWindowTitle("Elsewhere");
  other.resize(300, 200);
  other.show();
  ASSERT_TRUE(activate(&other));
  auto second = pressLater(port, "console-next", true);
  ASSERT_TRUE(ui.waitUntil([&] { return app().models.assistantApproval->isVisible(); }));
  EXPECT_TRUE(ui.waitUntil([&] { return WindowAttention::isMarked(console->windowHandle()); }));
  ASSERT_TRUE(activate(console));
  EXPECT_TRUE(ui.waitUntil([&] { return !WindowAttention::isMarked(console->windowHandle()); }));
  ui.click("assistant-deny");
  ASSERT_TRUE(answered(second));
  second.get();

  // And when the request is settled before the operator comes back, the mark goes with it.
  ASSERT_TRUE(activate(&other));
  auto third = pressLater(port, "console-next", true);
  ASSERT_TRUE(ui.waitUntil([&] { return app().models.assistantApproval->isVisible(); }));
  ASSERT_TRUE(ui.waitUntil([&] { return WindowAttention::isMarked(console->windowHandle()); }));
  EXPECT_TRUE(app().models.assistantApproval->deny());
  ASSERT_TRUE(answered(third));
  third.get();
  EXPECT_TRUE(ui.waitUntil([&] { return !WindowAttention::isMarked(console->windowHandle()); }));
}

TEST_F(OnAirForTheAssistant, TurningTheAssistantOffAnswersTheCallThatWaits) {
  const auto port = turnOn({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE,
                            pb::ASSISTANT_PERMISSION_USE_APP});
  ASSERT_NE(port, 0);
  goLive();
  const auto before = live().state.current();
  auto pressing = pressLater(port, "console-next");
  ASSERT_TRUE(ui.waitUntil([&] { return app().models.assistantApproval->isVisible(); }));
  pb::ConfigureAssistantRequest off;
  off.set_enabled(false);
  ASSERT_TRUE(app().core.ask(off));
  ASSERT_TRUE(answered(pressing));
  EXPECT_EQ(pressing.get()["error"].value("message", ""), "The assistant was turned off.");
  EXPECT_EQ(live().state.current(), before);
}

TEST_F(OnAirForTheAssistant, AHighlightFollowsItsControlInTheConsoleAndNeverGoesOnAnOutput) {
  const auto port = turnOn({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_USE_APP});
  ASSERT_NE(port, 0);
  auto pointing = std::async(std::launch::async, [port] {
    const json seen = callTool(port, "ui_snapshot", {{"ids", true}});
    const auto line = QRegularExpression("(@e\\d+) [^\\n]* id=console-next")
                          .match(QString::fromStdString(seen["ui_snapshot"].value("text", "")));
    return callTool(port, "ui_highlight", {{"ref", line.captured(1).toStdString()},
                                           {"snapshot", seen["ui_snapshot"].value("generation", "0")},
                                           {"caption", "The next slide"}});
  });
  ASSERT_TRUE(answered(pointing));
  EXPECT_EQ(pointing.get()["ui_highlight"].value("text", "").find("Highlighted"), 0U);
  auto& highlighter = app().models.uiQueries->highlighter();
  QWidget* console = session->window();
  ASSERT_EQ(highlighter.window(), console);
  const auto placedAt = [&] { return highlighter.placement() ? highlighter.placement()->outline : QRect(); };
  EXPECT_EQ(placedAt(), ui.rect("console-next"));

  // The button moves with the resize; the highlight, which follows on its own timer, may already
  // have caught up by the time the move is seen.
  const QRect before = ui.rect("console-next");
  console->resize(console->size() - QSize(200, 120));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.rect("console-next") != before; }));
  EXPECT_TRUE(ui.waitUntil([&] { return placedAt() == ui.rect("console-next"); }));
  EXPECT_EQ(highlighter.window(), console);
}

}  // namespace
}  // namespace qlm
