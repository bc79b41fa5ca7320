#include "core/qlm-net/registrar/registrar.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using namespace qlm_net::registrar;
using namespace std::chrono_literals;

constexpr std::string_view link = "http://127.0.0.1:47861/mcp";

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A claude command of our own: it keeps Claude Code's file as the real one would, and notes each call.
constexpr std::string_view working_claude = R"(#!/bin/sh
echo "$2" >> "$HOME/claude-calls"
case "$2" in
  add) printf '{"mcpServers": {"quillmere": {"type": "http", "url": "%s"}}}' "$8" > "$HOME/.claude.json" ;;
  remove) printf '{"mcpServers": {}}' > "$HOME/.claude.json" ;;
esac
)";

class FakeHome : public ::testing::Test {
 protected:
  FakeHome() {
    places.home = home.path();
    places.app_support = home / ".config";
    places.list_file = home / "install/connected-apps";
    places.search_dirs = {home / ".local/bin"};
    places.bridge = home.write("install/bin/quillmere-mcp", "");
  }

  void install_claude(std::string_view script) {
    const fs::path command = home.write(".local/bin/claude", script);
    fs::permissions(command, fs::perms::owner_all);
  }

  std::vector<std::string> claude_calls() {
    std::vector<std::string> calls;
    std::ifstream file(home / "claude-calls");
    for (std::string line; std::getline(file, line);) calls.push_back(line);
    return calls;
  }

  static std::map<std::string, std::string> texts(const Results& results) {
    std::map<std::string, std::string> out;
    for (const auto& [app, outcome] : results) out[std::string(app->id)] = outcome.log_text();
    return out;
  }

  std::map<std::string, std::string> states(std::optional<std::string_view> door = link) {
    std::map<std::string, std::string> out;
    for (const AppState& state : scan(places, door)) {
      out[std::string(state.app->id)] = state.connected ? "connected"
                                        : state.reason  ? std::string(reason_name(*state.reason))
                                                        : "out";
    }
    return out;
  }

  TempDir home;
  Places places;
};

TEST_F(FakeHome, ConnectsAndDisconnectsEachOfTheEightAppsKeepingTheirOtherContent) {
  install_claude(working_claude);
  home.write(".claude/keep", "");
  const std::string desktop =
      "{\n  \"mcpServers\": {\n    \"files\": {\n      \"command\": \"npx\"\n    }\n  },\n"
      "  \"theme\": \"dark\"\n}\n";
  const std::string cursor = "{\n\t\"other\": {\n\t\t\"url\": \"https://example.invalid/x\"\n\t}\n}\n";
  const std::string vscode =
      "{\n    \"inputs\": [],\n    \"servers\": {\n        \"git\": {\n            \"type\": \"stdio\"\n"
      "        }\n    }\n}\n";
  const std::string codex = "model = \"o3\"\n\n[mcp_servers.files]\ncommand = \"npx\"\n";
  home.write(".config/Claude/claude_desktop_config.json", desktop);
  home.write(".cursor/mcp.json", cursor);
  home.write(".config/Code/User/mcp.json", vscode);
  fs::create_directories(home / ".config/Code - Insiders/User");
  fs::create_directories(home / ".codeium/windsurf");
  home.write(".gemini/settings.json", "{\"theme\": \"GitHub\"}");
  home.write(".codex/config.toml", codex);

  const std::map<std::string, std::string> all_written = {
      {"claude-code", "written"},     {"claude-desktop", "written"},
      {"cursor", "written"},          {"vscode", "written"},
      {"vscode-insiders", "written"}, {"windsurf", "written"},
      {"gemini", "written"},          {"codex", "written"}};
  EXPECT_EQ(texts(register_apps(places, link, true)), all_written);
  for (const auto& [id, state] : states()) EXPECT_EQ(state, "connected") << id;

  EXPECT_EQ(
      read_file(home / ".config/Claude/claude_desktop_config.json"),
      fmt::format("{{\n  \"mcpServers\": {{\n    \"files\": {{\n      \"command\": \"npx\"\n    }},\n"
                  "    \"quillmere\": {{\n      \"command\": \"{}\",\n      \"args\": [\n        \"--url\",\n"
                  "        \"{}\"\n      ]\n    }}\n  }},\n  \"theme\": \"dark\"\n}}\n",
                  places.bridge->string(), link));
  EXPECT_EQ(read_file(home / ".cursor/mcp.json"),
            "{\n\t\"other\": {\n\t\t\"url\": \"https://example.invalid/x\"\n\t},\n\t\"mcpServers\": "
            "{\n\t\t\"quillmere\": "
            "{\n\t\t\t\"url\": \"http://127.0.0.1:47861/mcp\"\n\t\t}\n\t}\n}\n");
  EXPECT_EQ(read_file(home / ".config/Code/User/mcp.json"),
            "{\n    \"inputs\": [],\n    \"servers\": {\n        \"git\": {\n            \"type\": "
            "\"stdio\"\n        },\n"
            "        \"quillmere\": {\n            \"type\": \"http\",\n            \"url\": "
            "\"http://127.0.0.1:47861/mcp\"\n        }\n    }\n}\n");
  EXPECT_EQ(read_file(home / ".codeium/windsurf/mcp_config.json"),
            "{\n  \"mcpServers\": {\n    \"quillmere\": {\n      \"serverUrl\": "
            "\"http://127.0.0.1:47861/mcp\"\n    }\n  }\n}\n");
  EXPECT_EQ(read_file(home / ".gemini/settings.json"),
            "{\n  \"theme\": \"GitHub\",\n  \"mcpServers\": {\n    \"quillmere\": {\n      \"httpUrl\": "
            "\"http://127.0.0.1:47861/mcp\"\n    }\n  }\n}\n");
  EXPECT_EQ(read_file(home / ".codex/config.toml"),
            codex + "\n[mcp_servers.quillmere]\nurl = \"http://127.0.0.1:47861/mcp\"\n");

  // Once more changes nothing.
  for (const auto& [id, text] : texts(register_apps(places, link, false))) EXPECT_EQ(text, "current") << id;
  EXPECT_THAT(claude_calls(), ::testing::ElementsAre("add"));

  for (const auto& [id, text] : texts(unregister_apps(places))) EXPECT_EQ(text, "removed") << id;
  EXPECT_EQ(read_file(home / ".config/Claude/claude_desktop_config.json"), desktop);
  EXPECT_EQ(read_file(home / ".cursor/mcp.json"),
            "{\n\t\"other\": {\n\t\t\"url\": \"https://example.invalid/x\"\n\t},\n"
            "\t\"mcpServers\": {}\n}\n");
  EXPECT_EQ(read_file(home / ".config/Code/User/mcp.json"), vscode);
  EXPECT_EQ(read_file(home / ".codex/config.toml"), codex);
  for (const auto& [id, state] : states()) EXPECT_EQ(state, "Removed") << id;
  EXPECT_THAT(claude_calls(), ::testing::ElementsAre("add", "remove"));
  for (const auto& [id, text] : texts(unregister_apps(places))) EXPECT_EQ(text, "had nothing of ours") << id;

  // Turning the assistant on again forces them back.
  for (const auto& [id, text] : texts(register_apps(places, link, true))) EXPECT_EQ(text, "written") << id;
}

TEST_F(FakeHome, LeavesCommentedLinkedAndForeignFilesAlone) {
  const std::string commented = "{\n  // mine\n  \"servers\": {}\n}\n";
  const std::string foreign = R"({"mcpServers": {"quillmere": {"url": "http://127.0.0.1:47861/other"}}})";
  const std::string foreign_codex =
      "[mcp_servers.quillmere]\ncommand = \"q\"\nurl = \"http://127.0.0.1:47861/mcp\"\n";
  home.write(".config/Code/User/mcp.json", commented);
  home.write(".cursor/mcp.json", foreign);
  home.write(".codex/config.toml", foreign_codex);
  const fs::path real = home.write("dotfiles/settings.json", "{}");
  fs::create_directories(home / ".gemini");
  fs::create_symlink(real, home / ".gemini/settings.json");
  fs::create_directories(home / "elsewhere/windsurf");
  fs::create_directories(home / ".codeium");
  fs::create_directory_symlink(home / "elsewhere/windsurf", home / ".codeium/windsurf");

  const std::map<std::string, std::string> left = {{"cursor", "left alone: Theirs"},
                                                   {"vscode", "left alone: Unreadable"},
                                                   {"windsurf", "left alone: Symlink"},
                                                   {"gemini", "left alone: Symlink"},
                                                   {"codex", "left alone: Theirs"}};
  EXPECT_EQ(texts(register_apps(places, link, true)), left);
  EXPECT_EQ(states(), (std::map<std::string, std::string>{{"cursor", "Theirs"},
                                                          {"vscode", "Unreadable"},
                                                          {"windsurf", "Symlink"},
                                                          {"gemini", "Symlink"},
                                                          {"codex", "Theirs"}}));
  const auto out = texts(unregister_apps(places));
  EXPECT_EQ(out.at("cursor"), "had nothing of ours");
  EXPECT_EQ(out.at("codex"), "had nothing of ours");
  EXPECT_EQ(out.at("gemini"), "left alone: Symlink");
  EXPECT_EQ(read_file(home / ".config/Code/User/mcp.json"), commented);
  EXPECT_EQ(read_file(home / ".cursor/mcp.json"), foreign);
  EXPECT_EQ(read_file(home / ".codex/config.toml"), foreign_codex);
  EXPECT_EQ(read_file(real), "{}");
  EXPECT_TRUE(fs::is_empty(home / "elsewhere/windsurf"));
}

TEST_F(FakeHome, RecognisesItsOwnEntriesAndRewritesThoseThatAreOutOfDate) {
  home.write(".cursor/mcp.json",
             R"({"mcpServers": {"quillmere": {"url": "http://127.0.0.1:5000/mcp", "headers": {"a": "b"}}}})");
  home.write(".config/Code/User/mcp.json",
             R"({"servers": {"quillmere": {"url": "http://127.0.0.1:47861/mcp"}}})");
  home.write(
      ".config/Claude/claude_desktop_config.json",
      R"({"mcpServers": {"quillmere": {"command": "/old/place/quillmere-mcp", "args": ["--url", "http://127.0.0.1:47861/mcp"]}}})");
  EXPECT_EQ(states(), (std::map<std::string, std::string>{
                          {"cursor", "out"}, {"vscode", "out"}, {"claude-desktop", "out"}}));
  // On port 5000 Cursor's entry is current and stays as it is.
  const auto on_5000 = texts(register_apps(places, "http://127.0.0.1:5000/mcp", true, "cursor"));
  EXPECT_EQ(on_5000.at("cursor"), "current");
  EXPECT_EQ(texts(register_apps(places, link, true)),
            (std::map<std::string, std::string>{
                {"cursor", "written"}, {"vscode", "written"}, {"claude-desktop", "written"}}));
  EXPECT_EQ(read_file(home / ".cursor/mcp.json"),
            "{\n  \"mcpServers\": {\n    \"quillmere\": {\n      \"url\": \"http://127.0.0.1:47861/mcp\"\n   "
            " }\n  }\n}\n");
  EXPECT_THAT(read_file(home / ".config/Code/User/mcp.json"), ::testing::HasSubstr("\"type\": \"http\""));
  EXPECT_THAT(read_file(home / ".config/Claude/claude_desktop_config.json"),
              ::testing::HasSubstr(places.bridge->string()));

  // Without a bridge Claude Desktop is not connected, but our entry still comes out.
  places.bridge.reset();
  EXPECT_EQ(texts(register_apps(places, link, true, "claude-desktop")).at("claude-desktop"),
            "left alone: NoBridge");
  EXPECT_EQ(states().at("claude-desktop"), "NoBridge");
  EXPECT_EQ(texts(unregister_apps(places, "claude-desktop")).at("claude-desktop"), "removed");

  // An app whose folder is missing gets no result, even when named.
  EXPECT_TRUE(register_apps(places, link, true, "windsurf").empty());
  EXPECT_TRUE(unregister_apps(places, "codex").empty());
}

TEST_F(FakeHome, ADisconnectedAppStaysOutUntilTheOperatorConnectsItAgain) {
  home.write(".cursor/mcp.json", "{}");
  EXPECT_EQ(texts(register_apps(places, link, false)).at("cursor"), "written");
  EXPECT_EQ(texts(unregister_apps(places, "cursor")).at("cursor"), "removed");
  // The next start of the door leaves it out, and says why.
  EXPECT_EQ(texts(register_apps(places, link, false)).at("cursor"), "left alone: Removed");
  EXPECT_EQ(states().at("cursor"), "Removed");
  EXPECT_EQ(states(std::nullopt).at("cursor"), "out");
  EXPECT_EQ(texts(register_apps(places, link, true, "cursor")).at("cursor"), "written");
  EXPECT_EQ(states().at("cursor"), "connected");
}

TEST_F(FakeHome, RunsTheClaudeCommandInOurHomeAndKillsOneThatHangs) {
  home.write(".claude/keep", "");
  EXPECT_EQ(texts(register_apps(places, link, true)).at("claude-code"), "left alone: NoCli");

  install_claude(
      "#!/bin/sh\necho \"$HOME $USERPROFILE ${CLAUDE_CONFIG_DIR-unset}\" > \"$HOME/claude-env\"\nexit 3\n");
  setenv("CLAUDE_CONFIG_DIR", "/nowhere", 1);
  EXPECT_EQ(texts(register_apps(places, link, true)).at("claude-code"), "left alone: CliFailed");
  unsetenv("CLAUDE_CONFIG_DIR");
  EXPECT_EQ(read_file(home / "claude-env"), fmt::format("{0} {0} unset\n", home.path().string()));

  install_claude("#!/bin/sh\nexec sleep 30\n");
  places.cli_limit = 300ms;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(texts(register_apps(places, link, true)).at("claude-code"), "left alone: CliFailed");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

  // An entry of ours on another port: remove, then add; a failed remove stops there.
  home.write(".claude.json",
             R"({"mcpServers": {"quillmere": {"type": "http", "url": "http://127.0.0.1:9/mcp"}}})");
  install_claude("#!/bin/sh\necho \"$2\" >> \"$HOME/claude-calls\"\n[ \"$2\" = add ]\n");
  EXPECT_EQ(texts(register_apps(places, link, true)).at("claude-code"), "left alone: CliFailed");
  EXPECT_THAT(claude_calls(), ::testing::ElementsAre("remove"));
  install_claude(working_claude);
  EXPECT_EQ(texts(register_apps(places, link, true)).at("claude-code"), "written");
  EXPECT_THAT(claude_calls(), ::testing::ElementsAre("remove", "remove", "add"));
  home.write(".claude.json", "[]");
  EXPECT_EQ(texts(register_apps(places, link, true)).at("claude-code"), "left alone: Unreadable");
}

TEST(Registrar, KnowsTheDoorLinkAndWhereToLook) {
  for (const std::string_view good : {"http://127.0.0.1:1/mcp", "http://127.0.0.1:65535/mcp"}) {
    EXPECT_TRUE(is_door_link(good)) << good;
  }
  for (const std::string_view bad :
       {"http://127.0.0.1:0/mcp", "http://127.0.0.1:65536/mcp", "http://127.0.0.1:+80/mcp",
        "http://127.0.0.1:80/mcp/", "http://127.0.0.1:/mcp", "http://localhost:80/mcp",
        "http://127.0.0.1:000080/mcp"}) {
    EXPECT_FALSE(is_door_link(bad)) << bad;
  }
  EXPECT_EQ(App::by_id("cursor")->name, "Cursor");
  EXPECT_EQ(App::by_id("Cursor"), nullptr);

  std::map<std::string, std::string> environment = {
      {"HOME", "/home/ann"}, {"PATH", "/usr/bin::bin:./x:/opt/tools"}, {"XDG_CONFIG_HOME", "relative"}};
  const auto reader = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = environment.find(std::string(name));
    return found == environment.end() ? std::nullopt : std::optional(found->second);
  };
  const auto places = Places::from_env("/list", reader);
  ASSERT_TRUE(places.has_value());
  EXPECT_EQ(places->app_support, "/home/ann/.config");
  EXPECT_THAT(places->search_dirs, ::testing::ElementsAre("/home/ann/.local/bin", "/home/ann/.claude/local",
                                                          "/usr/bin", "/opt/tools", "/usr/local/bin"));
  EXPECT_EQ(App::by_id("vscode")->config(*places), "/home/ann/.config/Code/User/mcp.json");
  environment["XDG_CONFIG_HOME"] = "/cfg";
  EXPECT_EQ(Places::from_env("/list", reader)->app_support, "/cfg");
  environment["HOME"] = "";
  EXPECT_FALSE(Places::from_env("/list", reader).has_value());
}

}  // namespace
}  // namespace qlm_test
