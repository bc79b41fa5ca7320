/*
 * Reads and rewrites the JSON and TOML settings files in which one entry, quillmere, is kept among
 * entries of others. Both formats load through read_config and are saved through write_atomic, so
 * they share the same link, size and encoding checks and the same replace-by-rename. JSON is split
 * by Ordered into raw key and value texts, changed there and laid out afresh by lay_out; TOML is
 * handled as plain lines, with the entry's range marked in CodexDoc. Failures come back as a
 * Reason. The id lists at the end are simpler: they bypass that path and report no failure.
 */
#include "core/qlm-net/registrar/config_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_net::registrar {
namespace {

namespace fs = std::filesystem;
using qlm_base::Descriptor;

// The four characters JSON counts as white space, so skip_blank steps over what the parser accepts
// between tokens.
constexpr std::string_view blanks = " \t\r\n";

std::string_view trim_blank(std::string_view text) {
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view trim_leading(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// lstat looks at the link itself, where stat would look at its target. A path that does not exist
// is no link, which lets a new file through.
bool is_link(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The end of the JSON string that opens at `at`, just past its closing quote.
std::size_t string_end(std::string_view text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    // The character after a backslash is skipped unread, so an escaped quote does not end the
    // string.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

// The end of the JSON value that starts at `at`, in text already known to be valid.
std::size_t value_end(std::string_view text, std::size_t at) {
  if (at >= text.size()) return at;
  if (text[at] == '"') return string_end(text, at);
  if (text[at] == '{' || text[at] == '[') {
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        // Strings are jumped over whole, so a bracket inside one does not change the depth. The
        // minus 1 makes up for the loop's own step.
        i = string_end(text, i) - 1;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        // One counter serves both kinds of bracket; that is enough because valid text closes them
        // in matching order.
        if (--depth == 0) return i + 1;
      }
    }
    return text.size();
  }
  const auto end = text.find_first_of(",}] \t\r\n", at);
  return end == std::string_view::npos ? text.size() : end;
}

std::size_t skip_blank(std::string_view text, std::size_t at) {
  const auto next = text.find_first_not_of(blanks, at);
  return next == std::string_view::npos ? text.size() : next;
}

// Default permission bits for a new file: what the process mask leaves of 0666.
mode_t default_file_mode() {
  // The mask is read from /proc because umask() can report it only by setting a new one, which
  // would affect other threads meanwhile. A mask of 0022 is read as octal and gives 0644, also the
  // fallback when the line is missing or unreadable.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) {
      try {
        return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
      } catch (const std::exception&) {
        break;
      }
    }
  }
  return 0644;
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool make_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  // Judged by the error code, since create_directories also returns false when the folder was
  // already there.
  return !error && fs::is_directory(folder, error);
}

// A final newline adds no empty line, but blank lines in between are kept: "a\r\n\r\nb\n" gives
// "a", "" and "b". The carriage return is dropped only in front of a newline.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (end == std::string_view::npos) {
      if (!line.empty()) lines.emplace_back(line);
      break;
    }
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string_view reason_name(Reason reason) {
  // Indexed by the enum's value, so the order must follow Reason; at() throws for a value beyond
  // the table.
  static constexpr std::array<std::string_view, 8> names = {
      "Symlink", "Unreadable", "Theirs", "Removed", "NoCli", "CliFailed", "WriteFailed", "NoBridge"};
  return names.at(static_cast<std::size_t>(reason));
}

// The library first proves the text valid, without comments, and the scan below relies on that: it
// checks no colons or commas itself. Values are kept as raw text, so numbers and nested objects
// are not reformatted by a parse. For {"a": [1, 2], "b": 3} the pairs hold [1, 2] and 3. Text
// whose top value is not an object gives nothing, and a repeated key stays as two pairs.
std::optional<Ordered> Ordered::parse(std::string_view text) {
  if (!nlohmann::json::accept(text, false)) return std::nullopt;
  std::size_t at = skip_blank(text, 0);
  if (at >= text.size() || text[at] != '{') return std::nullopt;
  Ordered ordered;
  at = skip_blank(text, at + 1);
  if (at < text.size() && text[at] == '}') return ordered;
  while (at < text.size()) {
    const std::size_t key_end = string_end(text, at);
    Pair pair;
    // The raw key is written back as it was spelled, escapes included; the decoded one serves for
    // lookups.
    pair.raw_key = std::string(text.substr(at, key_end - at));
    pair.key = nlohmann::json::parse(pair.raw_key).get<std::string>();
    at = skip_blank(text, key_end);
    at = skip_blank(text, at + 1);  // the colon
    const std::size_t end = value_end(text, at);
    pair.raw = std::string(text.substr(at, end - at));
    ordered.pairs_.push_back(std::move(pair));
    at = skip_blank(text, end);
    if (at >= text.size() || text[at] == '}') break;
    at = skip_blank(text, at + 1);  // the comma
  }
  return ordered;
}

// A known key keeps its place and spelling, and a new one goes to the end. The raw text is not
// checked here, so it must already be valid JSON.
void Ordered::set(std::string_view key, std::string raw) {
  for (Pair& pair : pairs_) {
    if (pair.key == key) {
      pair.raw = std::move(raw);
      return;
    }
  }
  pairs_.push_back({std::string(key), nlohmann::json(std::string(key)).dump(), std::move(raw)});
}

bool Ordered::remove(std::string_view key) {
  for (auto pair = pairs_.begin(); pair != pairs_.end(); ++pair) {
    if (pair->key == key) {
      pairs_.erase(pair);
      return true;
    }
  }
  return false;
}

// The pointer leads into the stored pairs, so do not keep it across a set or remove. With a
// repeated key the first pair is found.
const Ordered::Pair* Ordered::find(std::string_view key) const {
  for (const Pair& pair : pairs_) {
    if (pair.key == key) return &pair;
  }
  return nullptr;
}

std::string Ordered::compact() const {
  std::string text = "{";
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (i != 0) text += ',';
    text += pairs_[i].raw_key;
    text += ':';
    text += pairs_[i].raw;
  }
  return text + "}";
}

// A missing file reads as empty text, not as a failure, so a first write can start from nothing.
std::expected<std::string, Reason> read_config(const fs::path& path) {
  if (is_link(path)) return std::unexpected(Reason::Symlink);
  if (is_link(path.parent_path().empty() ? fs::path(".") : path.parent_path()))
    return std::unexpected(Reason::Symlink);
  // O_NOFOLLOW catches a link put there after the check above, reported as ELOOP. O_NONBLOCK keeps
  // the open from hanging on a named pipe, which the regular-file test then refuses.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!file.is_open()) {
    if (errno == ENOENT) return std::string();
    return std::unexpected(errno == ELOOP ? Reason::Symlink : Reason::Unreadable);
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > config_size_limit) {
    return std::unexpected(Reason::Unreadable);
  }
  std::string text;
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t got = read(file.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(Reason::Unreadable);
    if (got == 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
    // Checked again because the file may grow after fstat gave its size.
    if (text.size() > config_size_limit) return std::unexpected(Reason::Unreadable);
  }
  if (!qlm_base::is_valid_utf8(text)) return std::unexpected(Reason::Unreadable);
  return text;
}

std::expected<void, Reason> write_atomic(const fs::path& path, std::string_view bytes) {
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return std::unexpected(Reason::WriteFailed);
  // The temporary file sits in the target's own folder because rename replaces a file in one step
  // only within a file system.
  const fs::path temporary = path.parent_path() / ("." + name.string() + ".quillmere-tmp");

  // A leftover of an earlier crash, or something planted there, goes first; a link is removed as
  // itself and never followed. The file is then made afresh, only ours to read until it is done.
  unlink(temporary.c_str());
  const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return std::unexpected(Reason::WriteFailed);
  qlm_base::ScopeGuard discard([&] { unlink(temporary.c_str()); });

  struct stat target {};
  // An existing file keeps its permission bits; the mask 07777 strips the file type from st_mode.
  const mode_t mode = stat(path.c_str(), &target) == 0 ? (target.st_mode & 07777) : default_file_mode();
  // The bytes are flushed before the rename, so that a crash cannot leave the final name on a file
  // whose contents never reached the disk.
  const bool written = fchmod(file, mode) == 0 && write_all(file, bytes) && fsync(file) == 0;
  // close stands first in the test so that it runs even when writing failed.
  if (close(file) != 0 || !written) return std::unexpected(Reason::WriteFailed);
  if (rename(temporary.c_str(), path.c_str()) != 0) return std::unexpected(Reason::WriteFailed);
  discard.dismiss();
  const Descriptor folder(open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Makes the rename itself last through a crash. The result is ignored, as the new file is
  // already in place.
  if (folder.is_open()) fsync(folder.get());
  return {};
}

std::expected<JsonDoc, Reason> read_json(const fs::path& path, std::string_view servers_key) {
  auto text = read_config(path);
  if (!text) return std::unexpected(text.error());
  std::string_view body = *text;
  // An empty or blank file counts as an empty object.
  if (trim_blank(body).empty()) body = "{}";
  auto top = Ordered::parse(body);
  if (!top) return std::unexpected(Reason::Unreadable);
  JsonDoc doc;
  doc.top = std::move(*top);
  if (const auto* servers = doc.top.find(servers_key)) {
    auto parsed = Ordered::parse(servers->raw);
    if (!parsed) return std::unexpected(Reason::Unreadable);
    doc.servers = std::move(*parsed);
  }
  if (const auto* entry = doc.servers.find("quillmere"))
    doc.entry = nlohmann::json::parse(entry->raw, nullptr, false);
  // Takes the indent from the first line that starts with a space or tab, so the file is written
  // back in its own style. Without such a line the default stays.
  for (std::size_t start = 0; start < body.size();) {
    const auto end = body.find('\n', start);
    const std::string_view line =
        body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      doc.indent = std::string(line.substr(0, line.find_first_not_of(" \t")));
      break;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return doc;
}

// Strings are copied whole and blanks outside them dropped, because the raw values still carry
// their old layout. With a two-space indent, {"a":[1]} puts "a": [ at one level, 1 at two and ] at
// one again.
std::string lay_out(std::string_view compact, std::string_view indent) {
  std::string out;
  std::size_t depth = 0;
  const auto new_line = [&](std::size_t levels) {
    out += '\n';
    for (std::size_t i = 0; i < levels; ++i) out += indent;
  };
  for (std::size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    switch (c) {
      case '"': {
        const std::size_t end = string_end(compact, i);
        out += compact.substr(i, end - i);
        i = end - 1;
        break;
      }
      case ',':
        out += ',';
        new_line(depth);
        break;
      case ':': out += ": "; break;
      case '{':
      case '[': {
        out += c;
        // Looks past blanks for the closing bracket, so that an empty object or array stays on one
        // line.
        const std::size_t next = skip_blank(compact, i + 1);
        if (next < compact.size() && compact[next] == (c == '{' ? '}' : ']')) {
          out += compact[next];
          i = next;
        } else {
          new_line(depth + 1);
          ++depth;
        }
        break;
      }
      case '}':
      case ']':
        if (depth > 0) --depth;
        new_line(depth);
        out += c;
        break;
      case ' ':
      case '\t':
      case '\r':
      case '\n': break;
      default: out += c;
    }
  }
  return out + "\n";
}

std::expected<void, Reason> write_json(const fs::path& path, const fs::path& folder,
                                       std::string_view servers_key, JsonDoc doc) {
  // Puts the changed servers back under their key. doc.entry is not written, so a change has to be
  // made in doc.servers.
  doc.top.set(servers_key, doc.servers.compact());
  const std::string text = lay_out(doc.top.compact(), doc.indent);
  if (!make_folder(folder)) return std::unexpected(Reason::WriteFailed);
  return write_atomic(path, text);
}

std::expected<CodexDoc, Reason> read_codex(const fs::path& path) {
  auto text = read_config(path);
  if (!text) return std::unexpected(text.error());
  CodexDoc doc;
  doc.newline = text->find("\r\n") != std::string::npos ? "\r\n" : "\n";
  doc.lines = split_lines(*text);
  // Spellings the line scan cannot edit: the table as a plain or dotted key, as one parent table,
  // with a quoted name, or with subtables of its own. Finding one refuses the whole file, where
  // going on could add a second definition of the same table.
  static constexpr std::array<std::string_view, 5> refused = {
      "mcp_servers", "[mcp_servers]", "[mcp_servers.\"quillmere\"]", "[mcp_servers.'quillmere']",
      "[mcp_servers.quillmere."};
  for (const std::string& line : doc.lines) {
    const std::string_view start = trim_leading(line);
    for (const std::string_view prefix : refused) {
      if (start.starts_with(prefix)) return std::unexpected(Reason::Unreadable);
    }
  }
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    if (trim_blank(doc.lines[i]) == "[mcp_servers.quillmere]") {
      doc.found = true;
      doc.start = i;
      break;
    }
  }
  if (!doc.found) return doc;
  std::size_t end = doc.start + 1;
  while (end < doc.lines.size() && !trim_leading(doc.lines[end]).starts_with('[')) ++end;
  while (end > doc.start + 1) {
    const std::string_view last = trim_blank(doc.lines[end - 1]);
    if (!last.empty() && !last.starts_with('#')) break;
    --end;
  }
  doc.end = end;
  return doc;
}

std::string toml_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The header must stay equal to the line read_codex searches for, or the entry would not be found
// again.
std::pair<std::string, std::string> codex_want(std::string_view door_link) {
  return {"[mcp_servers.quillmere]", "url = " + toml_string(door_link)};
}

std::optional<std::string> toml_value(std::string_view line, std::string_view key) {
  std::string_view rest = trim_blank(line);
  if (!rest.starts_with(key)) return std::nullopt;
  rest = trim_leading(rest.substr(key.size()));
  // Refuses a longer key that merely begins with this one: for url, the line urls = "x" leaves an
  // s before the equals sign.
  if (!rest.starts_with('=')) return std::nullopt;
  rest = trim_blank(rest.substr(1));
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return std::nullopt;
  rest = rest.substr(1, rest.size() - 2);
  // Undoes toml_string in two passes, quotes first and then doubled backslashes. Other escapes
  // stay as they are written.
  std::string unquoted;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == '"') {
      unquoted += '"';
      ++i;
    } else {
      unquoted += rest[i];
    }
  }
  std::string value;
  for (std::size_t i = 0; i < unquoted.size(); ++i) {
    value += unquoted[i];
    if (unquoted[i] == '\\' && i + 1 < unquoted.size() && unquoted[i + 1] == '\\') ++i;
  }
  return value;
}

std::expected<void, Reason> write_codex(const fs::path& path, const fs::path& folder,
                                        std::string_view newline, const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += newline;
    text += lines[i];
  }
  // Ends the last line too, but no lines at all give an empty file.
  if (!text.empty()) text += newline;
  if (!make_folder(folder)) return std::unexpected(Reason::WriteFailed);
  return write_atomic(path, text);
}

// A missing file gives an empty set.
std::set<std::string> read_list(const fs::path& path) {
  std::set<std::string> ids;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const std::string_view id = trim_blank(line);
    if (!id.empty()) ids.emplace(id);
  }
  return ids;
}

void write_list(const fs::path& path, const std::set<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += id + "\n";
  std::string present;
  {
    std::ifstream file(path, std::ios::binary);
    present.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // The set is sorted, so equal ids give equal text and an unchanged list is not rewritten. An
  // empty set creates no file where there was none.
  if (present == text) return;
  if (!make_folder(path.parent_path())) return;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

}  // namespace qlm_net::registrar
