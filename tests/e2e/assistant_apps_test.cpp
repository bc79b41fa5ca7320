// The assistant's pane of the settings in the real program: turning the assistant on connects the
// AI apps in the program's home, and an app's button takes Quillmere out of it again.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"

namespace qlm_test {
namespace {

// Binary mode keeps the bytes as written for the exact comparison below; a file that can't be
// opened reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(AssistantPane, TurningTheAssistantOnConnectsTheAppsAndAButtonDisconnectsOne) {
  TestCore home;
  // The program runs on this same home, so the test's own core is closed first.
  home.close();
  const auto cursor = home.folder() / "home" / ".cursor" / "mcp.json";
  std::filesystem::create_directories(cursor.parent_path());
  // The theme is a setting that must survive both connecting and disconnecting. The unnamed stream
  // closes with the statement, so the file is complete before the program starts.
  std::ofstream(cursor) << "{\n  \"theme\": \"dark\"\n}\n";
  RunningProgram program(home);
  RemoteDriver ui(program);
  ui.press("ctrl+comma");
  ASSERT_TRUE(ui.waitFor("settings-drawer"));
  ui.click("settings-pane-assistant");
  ASSERT_TRUE(ui.waitFor("assistant-switch"));
  ui.click("assistant-switch");
  ASSERT_TRUE(ui.waitForTextContaining("assistant-status", "On")) << qlm::utf8(ui.element("assistant-status").text);
  ASSERT_TRUE(ui.waitForTextContaining("assistant-apps-summary", "Connected to 1 of 1 app"))
      << qlm::utf8(ui.element("assistant-apps-summary").text);
  ui.click("assistant-apps-toggle");
  ASSERT_TRUE(ui.waitForText("assistant-app-cursor-status", "Connected"));
  EXPECT_TRUE(ui.waitForText("assistant-app-cursor-note", "Restart Cursor to pick this up."));
  // The port isn't known here, so only the address in front of it is checked.
  EXPECT_NE(read_file(cursor).find("http://127.0.0.1:"), std::string::npos) << read_file(cursor);
  EXPECT_NE(read_file(cursor).find("\"theme\": \"dark\""), std::string::npos);
  ui.screenshot("assistant-pane-connected");

  ui.click("assistant-app-cursor");
  ASSERT_TRUE(ui.waitForText("assistant-app-cursor-status", "Not connected"));
  // Only the app's entry goes: the emptied mcpServers object stays, and so does the theme.
  EXPECT_EQ(read_file(cursor), "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {}\n}\n");
  ui.screenshot("assistant-pane-disconnected");

  program.signal(SIGTERM);
  // Zero means the program handled the signal and ended normally.
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

}  // namespace
}  // namespace qlm_test
