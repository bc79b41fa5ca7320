// Connects the assistant door to the AI apps installed on this computer: one entry named
// "quillmere" in each app's own settings (the door link, or for Claude Desktop the bridge program
// with the link), Claude Code through its own command. It takes its entries out again, never
// touches an entry of that name it did not write, and says per app whether it is connected and,
// if not, why. Keeps nothing in memory; runs on the caller's thread, one call at a time.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/qlm-net/registrar/config_files.h"

namespace qlm_net::registrar {

enum class Form : std::uint8_t { HttpEntry, BridgeEntry, CodexTable, ClaudeCommand };

struct Places;

struct App {
  Form form;
  bool typed;
  std::string_view servers_key;
  std::string_view url_key;
  std::string_view id;
  std::string_view name;

  [[nodiscard]] static const std::vector<App>& all();
  [[nodiscard]] static const App* by_id(std::string_view id);
  [[nodiscard]] std::filesystem::path config(const Places& places) const;
  [[nodiscard]] std::filesystem::path detect(const Places& places) const;
};

struct Places {
  std::filesystem::path home;
  // Where the apps keep their settings: XDG_CONFIG_HOME, else ~/.config.
  std::filesystem::path app_support;
  std::filesystem::path list_file;
  std::vector<std::filesystem::path> search_dirs;
  std::optional<std::filesystem::path> bridge;
  std::chrono::milliseconds cli_limit{30'000};

  using Reader = std::function<std::optional<std::string>(std::string_view name)>;
  // Nothing when HOME is missing, empty or not absolute.
  [[nodiscard]] static std::optional<Places> from_env(std::filesystem::path list_file, const Reader& read);
};

// The bridge program beside the running program, when it is there.
[[nodiscard]] std::optional<std::filesystem::path> bridge_beside(const std::filesystem::path& program);

enum class Done : std::uint8_t { LeftAlone, Written, AlreadyCurrent, TakenOut, NothingOfOurs };

struct Outcome {
  Done done;
  Reason reason = Reason::Symlink;  // when left alone

  [[nodiscard]] std::string log_text() const;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

struct AppState {
  const App* app;
  std::optional<Reason> reason;
  bool connected = false;
};

enum class EntryState : std::uint8_t { Absent, Current, Outdated, Foreign };

using Results = std::vector<std::pair<const App*, Outcome>>;

[[nodiscard]] Results register_apps(const Places& places, std::string_view door_link, bool force,
                                    std::optional<std::string_view> only = std::nullopt);
[[nodiscard]] Results unregister_apps(const Places& places,
                                      std::optional<std::string_view> only = std::nullopt);
[[nodiscard]] std::vector<AppState> scan(const Places& places, std::optional<std::string_view> door_link);

[[nodiscard]] bool is_door_link(std::string_view text);
[[nodiscard]] std::optional<std::filesystem::path> claude_cli(const Places& places);
[[nodiscard]] bool run_claude(const std::filesystem::path& command, const Places& places,
                              const std::vector<std::string>& arguments);
[[nodiscard]] std::expected<EntryState, Reason> claude_found(const std::filesystem::path& home,
                                                             std::string_view door_link);
[[nodiscard]] EntryState codex_found(const CodexDoc& doc, std::string_view door_link);
[[nodiscard]] EntryState classify(const std::optional<nlohmann::json>& entry, std::string_view url_key,
                                  const nlohmann::json& wanted);

}  // namespace qlm_net::registrar
