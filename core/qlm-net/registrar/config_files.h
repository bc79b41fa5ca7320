// Reading and writing the AI apps' own settings files so that everything of theirs survives: one entry
// changes, the rest keeps its order, files that cannot be edited safely are refused, and a file is
// only ever replaced by renaming a finished private temporary file over it. Also the small list of
// the apps Quillmere has connected. Any thread; nothing is kept between calls.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlm_net::registrar {

// Why an app was left alone or is not connected, in this order.
enum class Reason : std::uint8_t {
  Symlink,
  Unreadable,
  Theirs,
  Removed,
  NoCli,
  CliFailed,
  WriteFailed,
  NoBridge
};

[[nodiscard]] std::string_view reason_name(Reason reason);

// A settings file larger than this is not one we dare rewrite.
inline constexpr std::size_t config_size_limit = 8 * 1024 * 1024;

// A JSON object in file order: each key with its value's exact text. A duplicated key stays so.
class Ordered {
 public:
  struct Pair {
    std::string key;      // decoded
    std::string raw_key;  // as it stood, quotes included
    std::string raw;      // the value's text
  };

  // Nothing when the text is not one strict JSON object.
  [[nodiscard]] static std::optional<Ordered> parse(std::string_view text);

  // Replaces the first pair with the key in place, or appends one.
  void set(std::string_view key, std::string raw);
  // Takes out the first pair with the key; false when there was none.
  bool remove(std::string_view key);
  [[nodiscard]] const Pair* find(std::string_view key) const;
  [[nodiscard]] std::string compact() const;
  [[nodiscard]] const std::vector<Pair>& pairs() const { return pairs_; }

 private:
  std::vector<Pair> pairs_;
};

struct JsonDoc {
  Ordered top;
  Ordered servers;
  std::optional<nlohmann::json> entry;
  std::string indent = "  ";
};

struct CodexDoc {
  bool found = false;
  std::size_t start = 0;
  std::size_t end = 0;
  std::vector<std::string> lines;
  std::string newline = "\n";
};

// The file's text, empty when it does not exist.
[[nodiscard]] std::expected<std::string, Reason> read_config(const std::filesystem::path& path);
[[nodiscard]] std::expected<void, Reason> write_atomic(const std::filesystem::path& path,
                                                       std::string_view bytes);

[[nodiscard]] std::expected<JsonDoc, Reason> read_json(const std::filesystem::path& path,
                                                       std::string_view servers_key);
[[nodiscard]] std::expected<void, Reason> write_json(const std::filesystem::path& path,
                                                     const std::filesystem::path& folder,
                                                     std::string_view servers_key, JsonDoc doc);
// The compact text laid out one member a line with `indent`, ended by a line end.
[[nodiscard]] std::string lay_out(std::string_view compact, std::string_view indent);

[[nodiscard]] std::expected<CodexDoc, Reason> read_codex(const std::filesystem::path& path);
[[nodiscard]] std::pair<std::string, std::string> codex_want(std::string_view door_link);
[[nodiscard]] std::string toml_string(std::string_view text);
[[nodiscard]] std::optional<std::string> toml_value(std::string_view line, std::string_view key);
[[nodiscard]] std::expected<void, Reason> write_codex(const std::filesystem::path& path,
                                                      const std::filesystem::path& folder,
                                                      std::string_view newline,
                                                      const std::vector<std::string>& lines);

[[nodiscard]] std::set<std::string> read_list(const std::filesystem::path& path);
void write_list(const std::filesystem::path& path, const std::set<std::string>& ids);

}  // namespace qlm_net::registrar
