#include "core/qlm-net/registrar/registrar.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <thread>

#include "core/qlm-base/process.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_net::registrar {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view server_name = "quillmere";

bool is_folder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool exists_or_dangles(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

std::string json_text(std::string_view text) { return json(std::string(text)).dump(); }

std::string http_wanted_raw(const App& app, std::string_view link) {
  std::string raw = "{";
  if (app.typed) raw += R"("type":"http",)";
  return raw + json_text(app.url_key) + ":" + json_text(link) + "}";
}

std::string bridge_text(const Places& places) {
  return places.bridge ? qlm_base::clean_utf8(places.bridge->string()) : std::string();
}

std::string bridge_wanted_raw(const Places& places, std::string_view link) {
  return "{\"command\":" + json_text(bridge_text(places)) + ",\"args\":[\"--url\"," + json_text(link) + "]}";
}

EntryState classify_bridge(const std::optional<json>& entry, const Places& places, std::string_view link) {
  if (!entry) return EntryState::Absent;
  if (!entry->is_object()) return EntryState::Foreign;
  if (entry->contains("type") && (*entry)["type"] != "stdio") return EntryState::Foreign;
  const auto command = entry->find("command");
  if (command == entry->end() || !command->is_string()) return EntryState::Foreign;
  const std::string path = command->get<std::string>();
  const auto cut = path.find_last_of("/\\");
  const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
  if (last != "quillmere-mcp" && last != "quillmere-mcp.exe") return EntryState::Foreign;
  const auto args = entry->find("args");
  if (args == entry->end() || !args->is_array() || args->size() != 2 || !(*args)[0].is_string() ||
      !(*args)[1].is_string() || (*args)[0] != "--url" || !is_door_link((*args)[1].get<std::string>())) {
    return EntryState::Foreign;
  }
  if (entry->contains("url")) return EntryState::Foreign;
  if (!places.bridge) return EntryState::Outdated;
  return *command == bridge_text(places) && *args == json::array({"--url", std::string(link)})
             ? EntryState::Current
             : EntryState::Outdated;
}

EntryState classify_json(const App& app, const JsonDoc& doc, const Places& places, std::string_view link) {
  if (app.form == Form::BridgeEntry) return classify_bridge(doc.entry, places, link);
  return classify(doc.entry, app.url_key, json::parse(http_wanted_raw(app, link)));
}

Outcome left(Reason reason) { return {Done::LeftAlone, reason}; }

Outcome written_or(const std::expected<void, Reason>& result) {
  return result ? Outcome{Done::Written} : left(Reason::WriteFailed);
}

const std::vector<std::string> remove_arguments = {"mcp", "remove", "--scope", "user", "quillmere"};

std::vector<std::string> add_arguments(std::string_view link) {
  return {"mcp", "add", "--scope", "user", "--transport", "http", "quillmere", std::string(link)};
}

Outcome register_claude(const Places& places, std::string_view link, bool kept_out) {
  const auto found = claude_found(places.home, link);
  if (!found) return left(found.error());
  const auto add = [&]() -> Outcome {
    const auto command = claude_cli(places);
    if (!command) return left(Reason::NoCli);
    return run_claude(*command, places, add_arguments(link)) ? Outcome{Done::Written}
                                                             : left(Reason::CliFailed);
  };
  switch (*found) {
    case EntryState::Absent: return kept_out ? left(Reason::Removed) : add();
    case EntryState::Current: return {Done::AlreadyCurrent};
    case EntryState::Foreign: return left(Reason::Theirs);
    case EntryState::Outdated: {
      const auto command = claude_cli(places);
      if (!command) return left(Reason::NoCli);
      if (!run_claude(*command, places, remove_arguments)) return left(Reason::CliFailed);
      return add();
    }
  }
  return left(Reason::Unreadable);
}

Outcome register_codex(const App& app, const Places& places, std::string_view link, bool kept_out) {
  auto doc = read_codex(app.config(places));
  if (!doc) return left(doc.error());
  const auto [header, url_line] = codex_want(link);
  switch (codex_found(*doc, link)) {
    case EntryState::Current: return {Done::AlreadyCurrent};
    case EntryState::Foreign: return left(Reason::Theirs);
    case EntryState::Absent: {
      if (kept_out) return left(Reason::Removed);
      while (!doc->lines.empty() && doc->lines.back().find_first_not_of(" \t\r") == std::string::npos) {
        doc->lines.pop_back();
      }
      if (!doc->lines.empty()) doc->lines.emplace_back();
      doc->lines.push_back(header);
      doc->lines.push_back(url_line);
      break;
    }
    case EntryState::Outdated: {
      const auto first = doc->lines.begin() + static_cast<std::ptrdiff_t>(doc->start);
      doc->lines.erase(first, doc->lines.begin() + static_cast<std::ptrdiff_t>(doc->end));
      doc->lines.insert(doc->lines.begin() + static_cast<std::ptrdiff_t>(doc->start), {header, url_line});
      break;
    }
  }
  return written_or(write_codex(app.config(places), app.detect(places), doc->newline, doc->lines));
}

Outcome register_json(const App& app, const Places& places, std::string_view link, bool kept_out) {
  if (app.form == Form::BridgeEntry && !places.bridge) return left(Reason::NoBridge);
  auto doc = read_json(app.config(places), app.servers_key);
  if (!doc) return left(doc.error());
  switch (classify_json(app, *doc, places, link)) {
    case EntryState::Current: return {Done::AlreadyCurrent};
    case EntryState::Foreign: return left(Reason::Theirs);
    case EntryState::Absent:
      if (kept_out) return left(Reason::Removed);
      break;
    case EntryState::Outdated: break;
  }
  doc->servers.set(server_name, app.form == Form::BridgeEntry ? bridge_wanted_raw(places, link)
                                                              : http_wanted_raw(app, link));
  return written_or(write_json(app.config(places), app.detect(places), app.servers_key, std::move(*doc)));
}

Outcome unregister_one(const App& app, const Places& places) {
  const fs::path config = app.config(places);
  switch (app.form) {
    case Form::HttpEntry:
    case Form::BridgeEntry: {
      if (!exists_or_dangles(config)) return {Done::NothingOfOurs};
      auto doc = read_json(config, app.servers_key);
      if (!doc) return left(doc.error());
      const EntryState state = classify_json(app, *doc, places, "");
      if (state == EntryState::Absent || state == EntryState::Foreign) return {Done::NothingOfOurs};
      doc->servers.remove(server_name);
      const auto written = write_json(config, app.detect(places), app.servers_key, std::move(*doc));
      return written ? Outcome{Done::TakenOut} : left(Reason::WriteFailed);
    }
    case Form::CodexTable: {
      if (!exists_or_dangles(config)) return {Done::NothingOfOurs};
      auto doc = read_codex(config);
      if (!doc) return left(doc.error());
      const EntryState state = codex_found(*doc, "");
      if (state == EntryState::Absent || state == EntryState::Foreign) return {Done::NothingOfOurs};
      std::size_t start = doc->start;
      if (start > 0 && doc->lines[start - 1].find_first_not_of(" \t\r") == std::string::npos) --start;
      doc->lines.erase(doc->lines.begin() + static_cast<std::ptrdiff_t>(start),
                       doc->lines.begin() + static_cast<std::ptrdiff_t>(doc->end));
      while (!doc->lines.empty() && doc->lines.back().find_first_not_of(" \t\r") == std::string::npos) {
        doc->lines.pop_back();
      }
      const auto written = write_codex(config, app.detect(places), doc->newline, doc->lines);
      return written ? Outcome{Done::TakenOut} : left(Reason::WriteFailed);
    }
    case Form::ClaudeCommand: {
      const auto found = claude_found(places.home, "");
      if (!found) return left(found.error());
      if (*found == EntryState::Absent || *found == EntryState::Foreign) return {Done::NothingOfOurs};
      const auto command = claude_cli(places);
      if (!command) return left(Reason::NoCli);
      return run_claude(*command, places, remove_arguments) ? Outcome{Done::TakenOut}
                                                            : left(Reason::CliFailed);
    }
  }
  return {Done::NothingOfOurs};
}

}  // namespace

const std::vector<App>& App::all() {
  static const std::vector<App> apps = {
      {Form::ClaudeCommand, false, "", "", "claude-code", "Claude Code"},
      {Form::BridgeEntry, false, "mcpServers", "", "claude-desktop", "Claude Desktop"},
      {Form::HttpEntry, false, "mcpServers", "url", "cursor", "Cursor"},
      {Form::HttpEntry, true, "servers", "url", "vscode", "VS Code"},
      {Form::HttpEntry, true, "servers", "url", "vscode-insiders", "VS Code Insiders"},
      {Form::HttpEntry, false, "mcpServers", "serverUrl", "windsurf", "Windsurf"},
      {Form::HttpEntry, false, "mcpServers", "httpUrl", "gemini", "Gemini CLI"},
      {Form::CodexTable, false, "", "", "codex", "Codex"},
  };
  return apps;
}

const App* App::by_id(std::string_view id) {
  for (const App& app : all()) {
    if (app.id == id) return &app;
  }
  return nullptr;
}

fs::path App::config(const Places& places) const {
  if (id == "claude-code") return places.home / ".claude.json";
  if (id == "claude-desktop") return places.app_support / "Claude" / "claude_desktop_config.json";
  if (id == "cursor") return places.home / ".cursor" / "mcp.json";
  if (id == "vscode") return places.app_support / "Code" / "User" / "mcp.json";
  if (id == "vscode-insiders") return places.app_support / "Code - Insiders" / "User" / "mcp.json";
  if (id == "windsurf") return places.home / ".codeium" / "windsurf" / "mcp_config.json";
  if (id == "gemini") return places.home / ".gemini" / "settings.json";
  return places.home / ".codex" / "config.toml";
}

fs::path App::detect(const Places& places) const {
  if (form == Form::ClaudeCommand) return places.home / ".claude";
  const fs::path parent = config(places).parent_path();
  return parent.empty() ? places.home : parent;
}

std::optional<Places> Places::from_env(fs::path list_file, const Reader& read) {
  const auto home_text = read("HOME");
  if (!home_text || home_text->empty() || !home_text->starts_with('/')) return std::nullopt;
  Places places;
  places.home = *home_text;
  const auto config = read("XDG_CONFIG_HOME");
  // A relative folder here means nothing, as the desktop's own rules say.
  places.app_support = config && config->starts_with('/') ? fs::path(*config) : places.home / ".config";
  places.list_file = std::move(list_file);
  places.search_dirs = {places.home / ".local" / "bin", places.home / ".claude" / "local"};
  if (const auto path = read("PATH")) {
    std::string_view rest = *path;
    for (;;) {
      const auto colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      // Only absolute folders: an empty or relative one would run a claude from wherever we stand.
      if (folder.starts_with('/')) places.search_dirs.emplace_back(folder);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  places.search_dirs.emplace_back("/usr/local/bin");
  return places;
}

std::optional<fs::path> bridge_beside(const fs::path& program) {
  const fs::path bridge = program.parent_path() / "quillmere-mcp";
  std::error_code error;
  if (fs::is_regular_file(bridge, error)) return bridge;
  return std::nullopt;
}

std::string Outcome::log_text() const {
  switch (done) {
    case Done::LeftAlone: return fmt::format("left alone: {}", reason_name(reason));
    case Done::Written: return "written";
    case Done::AlreadyCurrent: return "current";
    case Done::TakenOut: return "removed";
    case Done::NothingOfOurs: return "had nothing of ours";
  }
  return "";
}

bool is_door_link(std::string_view text) {
  constexpr std::string_view head = "http://127.0.0.1:";
  constexpr std::string_view tail = "/mcp";
  if (!text.starts_with(head) || !text.ends_with(tail) || text.size() < head.size() + tail.size() + 1)
    return false;
  const std::string_view digits = text.substr(head.size(), text.size() - head.size() - tail.size());
  if (digits.size() > 5) return false;
  unsigned port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + static_cast<unsigned>(c - '0');
  }
  return port >= 1 && port <= 65535;
}

EntryState classify(const std::optional<json>& entry, std::string_view url_key, const json& wanted) {
  if (!entry) return EntryState::Absent;
  if (!entry->is_object()) return EntryState::Foreign;
  if (entry->contains("type") && (*entry)["type"] != "http") return EntryState::Foreign;
  if (entry->contains("command")) return EntryState::Foreign;
  const auto url = entry->find(std::string(url_key));
  if (url == entry->end() || !url->is_string() || !is_door_link(url->get<std::string>()))
    return EntryState::Foreign;
  for (const auto& [key, value] : wanted.items()) {
    const auto present = entry->find(key);
    if (present == entry->end() || *present != value) return EntryState::Outdated;
  }
  return EntryState::Current;
}

std::expected<EntryState, Reason> claude_found(const fs::path& home, std::string_view door_link) {
  const auto text = read_config(home / ".claude.json");
  if (!text) return std::unexpected(text.error());
  std::optional<json> entry;
  if (text->find_first_not_of(" \t\r\n") != std::string::npos) {
    json top = json::parse(*text, nullptr, false, false);
    if (top.is_discarded() || !top.is_object()) return std::unexpected(Reason::Unreadable);
    const auto servers = top.find("mcpServers");
    if (servers != top.end() && servers->is_object()) {
      const auto ours = servers->find(server_name);
      if (ours != servers->end()) entry = *ours;
    }
  }
  return classify(entry, "url", json{{"type", "http"}, {"url", std::string(door_link)}});
}

EntryState codex_found(const CodexDoc& doc, std::string_view door_link) {
  if (!doc.found) return EntryState::Absent;
  std::optional<std::string> url;
  for (std::size_t i = doc.start + 1; i < doc.end && !url; ++i) url = toml_value(doc.lines[i], "url");
  if (!url || !is_door_link(*url)) return EntryState::Foreign;
  for (std::size_t i = doc.start + 1; i < doc.end; ++i) {
    const std::string_view line = doc.lines[i];
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    if (line.substr(first).starts_with("command") || line.substr(first).starts_with("args"))
      return EntryState::Foreign;
  }
  const auto [header, url_line] = codex_want(door_link);
  const bool exact =
      doc.end - doc.start == 2 && doc.lines[doc.start] == header && doc.lines[doc.start + 1] == url_line;
  return exact ? EntryState::Current : EntryState::Outdated;
}

std::optional<fs::path> claude_cli(const Places& places) {
  for (const fs::path& folder : places.search_dirs) {
    std::error_code error;
    if (fs::is_regular_file(folder / "claude", error)) return folder / "claude";
  }
  return std::nullopt;
}

bool run_claude(const fs::path& command, const Places& places, const std::vector<std::string>& arguments) {
  const std::string home = places.home.string();
  const auto environment =
      qlm_base::environment_with({"CLAUDE_CONFIG_DIR"}, {"HOME=" + home, "USERPROFILE=" + home});
  const auto child = qlm_base::spawn_process(command, arguments, {}, &environment);
  if (!child) return false;
  const auto deadline = std::chrono::steady_clock::now() + places.cli_limit;
  for (;;) {
    const auto status = qlm_base::poll_exit(*child);
    if (!status) return false;
    if (*status) return WIFEXITED(**status) && WEXITSTATUS(**status) == 0;
    if (std::chrono::steady_clock::now() >= deadline) {
      qlm_base::kill_and_collect(*child);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Results register_apps(const Places& places, std::string_view door_link, bool force,
                      std::optional<std::string_view> only) {
  std::set<std::string> list = read_list(places.list_file);
  Results results;
  for (const App& app : App::all()) {
    if (only && *only != app.id) continue;
    if (!is_folder(app.detect(places))) continue;
    const bool kept_out = !force && list.contains(std::string(app.id));
    Outcome outcome;
    switch (app.form) {
      case Form::ClaudeCommand: outcome = register_claude(places, door_link, kept_out); break;
      case Form::CodexTable: outcome = register_codex(app, places, door_link, kept_out); break;
      case Form::HttpEntry:
      case Form::BridgeEntry: outcome = register_json(app, places, door_link, kept_out); break;
    }
    if (outcome.done == Done::Written || outcome.done == Done::AlreadyCurrent) list.emplace(app.id);
    results.emplace_back(&app, outcome);
  }
  write_list(places.list_file, list);
  return results;
}

Results unregister_apps(const Places& places, std::optional<std::string_view> only) {
  std::set<std::string> list = read_list(places.list_file);
  Results results;
  for (const App& app : App::all()) {
    if (only && *only != app.id) continue;
    if (!is_folder(app.detect(places))) continue;
    results.emplace_back(&app, unregister_one(app, places));
    if (only) list.emplace(app.id);
  }
  write_list(places.list_file, list);
  return results;
}

std::vector<AppState> scan(const Places& places, std::optional<std::string_view> door_link) {
  const std::set<std::string> list = read_list(places.list_file);
  const std::string_view link = door_link.value_or("");
  std::vector<AppState> states;
  for (const App& app : App::all()) {
    if (!is_folder(app.detect(places))) continue;
    std::expected<EntryState, Reason> found = EntryState::Absent;
    switch (app.form) {
      case Form::ClaudeCommand: found = claude_found(places.home, link); break;
      case Form::CodexTable: {
        const auto doc = read_codex(app.config(places));
        found =
            doc ? std::expected<EntryState, Reason>(codex_found(*doc, link)) : std::unexpected(doc.error());
        break;
      }
      case Form::HttpEntry:
      case Form::BridgeEntry: {
        const auto doc = read_json(app.config(places), app.servers_key);
        found = doc ? std::expected<EntryState, Reason>(classify_json(app, *doc, places, link))
                    : std::unexpected(doc.error());
        break;
      }
    }
    AppState state{&app};
    if (!found) {
      state.reason = found.error();
    } else if (app.form == Form::BridgeEntry && !places.bridge && *found != EntryState::Foreign) {
      state.reason = Reason::NoBridge;
    } else if (*found == EntryState::Foreign) {
      state.reason = Reason::Theirs;
    } else if (*found == EntryState::Absent) {
      if (door_link && list.contains(std::string(app.id))) state.reason = Reason::Removed;
    } else {
      state.connected = *found == EntryState::Current && door_link.has_value();
    }
    states.push_back(state);
  }
  return states;
}

}  // namespace qlm_net::registrar
