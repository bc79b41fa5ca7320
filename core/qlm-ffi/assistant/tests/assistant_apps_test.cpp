/*
 * Runs a whole core against a home folder filled by the test, and checks how it finds the apps
 * that can use the assistant, connects them and takes them out again. The looking and connecting
 * happen on a background worker. So a test lays out the files, sends its request, and calls
 * `settled()` to wait for the worker before it judges the rows or the files.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "tests/support/engine/test_core.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;

// Read as binary so files can be compared byte for byte. A file that cannot be opened gives an
// empty string.
std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces a file that is already there. The stream is a temporary, so the text is flushed and the
// file closed before the next statement runs.
void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class AssistantApps : public ::testing::Test {
 protected:
  fs::path home() const { return core.install_base() / "assistant-home"; }

  pb::AssistantStatus configure(bool enabled) {
    pb::ConfigureAssistantRequest request;
    request.set_enabled(enabled);
    request.add_permissions(pb::ASSISTANT_PERMISSION_READ_LIBRARY);
    return core.call(request).status();
  }

  // The rows once every job sent so far has run and been looked at.
  std::map<std::string, pb::AssistantApp> settled() {
    // The list is asked for before each wait, because the work may have ended already. The limit
    // of 20 rounds turns work that never ends into a failure instead of an endless loop.
    for (int round = 0; round < 20; ++round) {
      const auto listing = core.call(pb::ListAssistantAppsRequest());
      if (!listing.working()) {
        std::map<std::string, pb::AssistantApp> rows;
        // Keyed by id so the tests do not depend on the order of the rows; `at()` throws when an
        // app is missing, which fails the test.
        for (const auto& row : listing.apps()) rows[row.id()] = row;
        return rows;
      }
      core.events().wait_for(pb::Event::kAssistantAppsChanged);
    }
    ADD_FAILURE() << "the apps' work never ended";
    return {};
  }

  TestCore core;
};

TEST_F(AssistantApps, TheFirstListLooksInTheBackgroundAndAnnouncesWhatItFound) {
  // An empty configuration is enough for Cursor to be listed, as found but not connected.
  write_file(home() / ".cursor/mcp.json", "{}");
  const auto first = core.call(pb::ListAssistantAppsRequest());
  // The look runs on the apps' worker. On a busy machine it can end before this answer is made, which
  // then holds what it found.
  if (first.working()) {
    EXPECT_EQ(first.apps_size(), 0);
  } else {
    EXPECT_EQ(first.apps_size(), 1);
  }
  core.events().wait_for(pb::Event::kAssistantAppsChanged);
  const auto rows = settled();
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows.at("cursor").name(), "Cursor");
  EXPECT_FALSE(rows.at("cursor").connected());
  EXPECT_EQ(rows.at("cursor").problem(), "");

  // An unknown app is refused even when asked to disconnect, while a known one is refused here
  // because the assistant is off.
  EXPECT_EQ(core.refusal<pb::ConnectAssistantAppRequest>("app: 'notepad' connected: false").message,
            "Quillmere doesn't know that app.");
  EXPECT_EQ(core.refusal<pb::ConnectAssistantAppRequest>("app: 'notepad' connected: false").status,
            pb::Response::QLM_ERR_NOT_FOUND);
  EXPECT_EQ(core.refusal<pb::ConnectAssistantAppRequest>("app: 'cursor' connected: true").message,
            "Turn the assistant on first.");
}

TEST_F(AssistantApps, FollowTheSwitchAndTheOperatorAcrossARestart) {
  // The `theme` entry stands for the user's own settings, which must survive both connecting and
  // disconnecting.
  write_file(home() / ".cursor/mcp.json", "{\n  \"theme\": 1\n}\n");
  fs::create_directories(home() / ".claude");
  write_file(home() / ".local/bin/claude", "#!/bin/sh\nexit 1\n");
  // Writing the script again below truncates the same file, so it keeps this execute permission.
  fs::permissions(home() / ".local/bin/claude", fs::perms::owner_all);

  const std::string link = configure(true).connection_link();
  auto rows = settled();
  EXPECT_TRUE(rows.at("cursor").connected());
  EXPECT_EQ(rows.at("cursor").note(), "Restart Cursor to pick this up.");
  EXPECT_THAT(read_file(home() / ".cursor/mcp.json"), ::testing::HasSubstr(link));
  EXPECT_FALSE(rows.at("claude-code").connected());
  EXPECT_EQ(rows.at("claude-code").problem(), "The claude command didn't finish adding Quillmere.");

  // A claude that works, connected by the operator.
  write_file(home() / ".local/bin/claude",
             "#!/bin/sh\n[ \"$2\" = add ] && printf '{\"mcpServers\":{\"quillmere\":{\"type\":\"http\",\"url\":\"%s\"}}}' "
             "\"$8\" > \"$HOME/.claude.json\"\nexit 0\n");
  // The new script acts when its second argument is `add`, and writes its eighth as the url in
  // `.claude.json`, so the order of the arguments the core passes matters here.
  const auto answer = core.call<pb::ConnectAssistantAppRequest>("app: 'claude-code' connected: true");
  EXPECT_TRUE(answer.working());
  rows = settled();
  EXPECT_TRUE(rows.at("claude-code").connected());
  EXPECT_EQ(rows.at("claude-code").problem(), "");
  EXPECT_EQ(rows.at("claude-code").note(), "Start a new Claude Code session to pick this up.");

  // Disconnected by the operator, Cursor stays out when the core starts again with the door on.
  core.call<pb::ConnectAssistantAppRequest>("app: 'cursor' connected: false");
  EXPECT_FALSE(settled().at("cursor").connected());
  // Only the app's entry goes: the emptied `mcpServers` object stays behind, and the user's
  // setting keeps its place and spacing.
  EXPECT_EQ(read_file(home() / ".cursor/mcp.json"), "{\n  \"theme\": 1,\n  \"mcpServers\": {}\n}\n");
  core.reopen();
  rows = settled();
  EXPECT_FALSE(rows.at("cursor").connected());
  EXPECT_EQ(rows.at("cursor").problem(), "Not connected. Choose Connect to add Quillmere again.");
  EXPECT_EQ(rows.at("cursor").note(), "");
  EXPECT_TRUE(rows.at("claude-code").connected());

  // Turning the assistant off takes our entries out; turning it on puts them all back.
  configure(false);
  rows = settled();
  EXPECT_FALSE(rows.at("claude-code").connected());
  configure(true);
  rows = settled();
  // Unlike the restart above, switching off and on again forgets that the operator had
  // disconnected Cursor.
  EXPECT_TRUE(rows.at("cursor").connected());
  EXPECT_TRUE(rows.at("claude-code").connected());
}

}  // namespace
}  // namespace qlm_test
