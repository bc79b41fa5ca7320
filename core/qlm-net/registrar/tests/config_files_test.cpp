#include "core/qlm-net/registrar/config_files.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using namespace qlm_net::registrar;

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// Reads a file, sets our entry and writes it back, answering the new text.
std::string round_trip(const TempDir& home, std::string_view text) {
  const fs::path file = home.write("app/mcp.json", text);
  auto doc = read_json(file, "mcpServers");
  EXPECT_TRUE(doc.has_value());
  if (!doc) return "";
  doc->servers.set("quillmere", R"({"url":"http://127.0.0.1:47861/mcp"})");
  EXPECT_TRUE(write_json(file, file.parent_path(), "mcpServers", std::move(*doc)).has_value());
  return read_file(file);
}

TEST(ConfigFiles, WriteTheirFileBackWithItsOrderAndIndentAndOnlyOurEntryNew) {
  const TempDir home;
  struct Case {
    std::string_view given;
    std::string_view written;
  };
  const Case cases[] = {
      {"  \n\t",
       "{\n  \"mcpServers\": {\n    \"quillmere\": {\n      \"url\": \"http://127.0.0.1:47861/mcp\"\n    }\n "
       " }\n}\n"},
      {"{\n\t\"mcpServers\": {}\n}",
       "{\n\t\"mcpServers\": {\n\t\t\"quillmere\": {\n\t\t\t\"url\": "
       "\"http://127.0.0.1:47861/mcp\"\n\t\t}\n\t}\n}\n"},
      {R"({"a": 1,
    "mcpServers": {"other": {}, "s": "x,\"}{ :"}, "z": [ ], "u": "\u00e9"})",
       "{\n    \"a\": 1,\n    \"mcpServers\": {\n        \"other\": {},\n        \"s\": \"x,\\\"}{ :\",\n"
       "        \"quillmere\": {\n            \"url\": \"http://127.0.0.1:47861/mcp\"\n        }\n    },\n"
       "    \"z\": [],\n    \"u\": \"\\u00e9\"\n}\n"},
  };
  for (const Case& one : cases) EXPECT_EQ(round_trip(home, one.given), one.written) << one.given;
}

TEST(ConfigFiles, RefuseWhatTheyCannotEditSafelyAndTouchNothing) {
  const TempDir home;
  const fs::path commented = home.write("Code/User/mcp.json", "{\n  // mine\n  \"servers\": {}\n}\n");
  const fs::path trailing = home.write("trailing.json", R"({"servers": {},})");
  const fs::path not_object = home.write("array.json", "[1]");
  const fs::path servers_not_object = home.write("bad.json", R"({"servers": 3})");
  const fs::path not_utf8 = home.write("latin.json", "{\"a\": \"\xE9\"}");
  for (const fs::path& path : {commented, trailing, not_object, servers_not_object, not_utf8}) {
    EXPECT_EQ(read_json(path, "servers").error(), Reason::Unreadable) << path;
  }
  home.write("real/mcp.json", "{}");
  fs::create_symlink(home / "real/mcp.json", home / "linked.json");
  fs::create_directories(home / "elsewhere");
  fs::create_directory_symlink(home / "elsewhere", home / "linked-folder");
  EXPECT_EQ(read_json(home / "linked.json", "servers").error(), Reason::Symlink);
  EXPECT_EQ(read_json(home / "linked-folder/mcp.json", "servers").error(), Reason::Symlink);
  EXPECT_EQ(read_config(home / "missing.json").value(), "");

  for (const std::string_view line : {"[mcp_servers.quillmere.env]", "mcp_servers.quillmere.url = \"x\"",
                                      "  [mcp_servers]", "[mcp_servers.'quillmere']"}) {
    home.write(".codex/config.toml", fmt::format("model = \"o3\"\n{}\n", line));
    EXPECT_EQ(read_codex(home / ".codex/config.toml").error(), Reason::Unreadable) << line;
  }
}

TEST(ConfigFiles, FindTheCodexSectionUpToTheBlankLinesAndCommentsBeforeTheNextTable) {
  const TempDir home;
  const fs::path file = home.write(
      "config.toml",
      "model = \"o3\"\r\n\r\n[mcp_servers.quillmere]\r\nurl = \"http://127.0.0.1:5/mcp\"\r\n\r\n\r\n"
      "# theirs\r\n[other]\r\nkey = 1\r\n");
  auto doc = read_codex(file);
  ASSERT_TRUE(doc.has_value());
  EXPECT_TRUE(doc->found);
  EXPECT_EQ(doc->start, 2U);
  EXPECT_EQ(doc->end, 4U);
  EXPECT_EQ(doc->newline, "\r\n");
  const auto [header, url] = codex_want("http://127.0.0.1:47861/mcp");
  doc->lines[3] = url;
  ASSERT_TRUE(write_codex(file, home.path(), doc->newline, doc->lines).has_value());
  EXPECT_EQ(read_file(file),
            "model = \"o3\"\r\n\r\n[mcp_servers.quillmere]\r\nurl = \"http://127.0.0.1:47861/mcp\"\r\n"
            "\r\n\r\n# theirs\r\n[other]\r\nkey = 1\r\n");

  EXPECT_EQ(toml_string(R"(a"b\c)"), R"("a\"b\\c")");
  EXPECT_EQ(toml_value(R"(  url =  "a\"b\\c"  )", "url"), R"(a"b\c)");
  EXPECT_EQ(toml_value("url = 'single'", "url"), std::nullopt);
  EXPECT_EQ(toml_value("urls \"x\"", "url"), std::nullopt);
}

TEST(ConfigFiles, ReplaceAFileOnlyByAFinishedPrivateTemporaryFile) {
  const TempDir home;
  // Their 0600 file, holding other servers' keys, stays 0600; a new file gets the usual bits.
  const fs::path secret = home.write("app/mcp.json", "{}");
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  ASSERT_TRUE(write_atomic(secret, "{\"k\": 1}\n").has_value());
  EXPECT_EQ(mode_of(secret), 0600U);
  EXPECT_EQ(read_file(secret), "{\"k\": 1}\n");
  const mode_t mask = umask(022);
  umask(mask);
  ASSERT_TRUE(write_atomic(home / "app/new.json", "{}").has_value());
  EXPECT_EQ(mode_of(home / "app/new.json"), 0666U & ~mask);

  // A link planted under the temporary name is not followed: its target stays as it was.
  const fs::path victim = home.write("victim", "untouched");
  fs::create_symlink(victim, home / "app/.mcp.json.quillmere-tmp");
  ASSERT_TRUE(write_atomic(secret, "{}").has_value());
  EXPECT_EQ(read_file(victim), "untouched");
  EXPECT_EQ(read_file(secret), "{}");
  EXPECT_FALSE(fs::exists(fs::symlink_status(home / "app/.mcp.json.quillmere-tmp")));

  // In a folder we may not write, the old content stays and no temporary file is left.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod((home / "app").c_str(), 0500), 0);
    EXPECT_EQ(write_atomic(secret, "new").error(), Reason::WriteFailed);
    ASSERT_EQ(chmod((home / "app").c_str(), 0700), 0);
    EXPECT_EQ(read_file(secret), "{}");
  }
  // Nor when the rename fails, here over a folder that holds something.
  home.write("app/busy/inside", "");
  EXPECT_EQ(write_atomic(home / "app/busy", "x").error(), Reason::WriteFailed);
  EXPECT_TRUE(fs::is_directory(home / "app/busy"));
  EXPECT_EQ(write_atomic(home / "app/..", "x").error(), Reason::WriteFailed);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(home / "app")) names.push_back(entry.path().filename());
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("mcp.json", "new.json", "busy"));
}

TEST(ConfigFiles, KeepTheConnectedAppsListSortedAndWriteItOnlyWhenItChanges) {
  const TempDir home;
  const fs::path list = home.write("connected-apps", " cursor \n\ncursor\nvscode");
  const auto ids = read_list(list);
  EXPECT_THAT(ids, ::testing::ElementsAre("cursor", "vscode"));
  write_list(list, ids);
  EXPECT_EQ(read_file(list), "cursor\nvscode\n");
  write_list(home / "new/connected-apps", {});
  EXPECT_FALSE(fs::exists(home / "new"));
  EXPECT_TRUE(read_list(home / "missing").empty());
}

}  // namespace
}  // namespace qlm_test
