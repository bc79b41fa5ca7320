/*
 * Turns the sync's records into JSON text and back, and puts that text on disk. Reading goes
 * through from_file(), which loads and parses the bytes and hands the root object to one of the
 * read functions; those throw Unreadable at the first field that does not fit, so a file is taken
 * whole or refused whole. Writing builds the text by hand in the encode functions and passes it to
 * Memory::write(). The key names are spelled out on both sides, so a key renamed in one has to be
 * renamed in the other.
 */
#include "core/qlm-sync/memory/memory.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/qlm-base/error.h"
#include "core/qlm-base/files.h"

namespace qlm_sync::memory {

namespace {

using qlm_base::Json;

constexpr std::string_view gatherings_file = "gatherings.json";
constexpr std::string_view landed_file = "landed.json";
constexpr std::string_view songs_file = "songs.json";
constexpr std::string_view run_logs_file = "run_logs.json";

// Thrown by the field readers below and caught in from_file(); it carries no detail, because
// callers only learn that there is no value.
struct Unreadable {};

// A null counts as missing. The reference points into `object`, which has to outlive it.
template <typename Value>
const Value& required(const Value& object, std::string_view key) {
  if (!object.is_object()) throw Unreadable{};
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) throw Unreadable{};
  return *found;
}

template <typename Value>
std::string text(const Value& object, std::string_view key) {
  const Value& value = required(object, key);
  if (!value.is_string()) throw Unreadable{};
  return value.template get<std::string>();
}

// Takes whole numbers only. A non-negative number can arrive as unsigned, so that form is accepted
// up to INT64_MAX: 9223372036854775807 passes and 9223372036854775808 is refused, as is 1.5.
template <typename Value>
std::int64_t i64(const Value& value) {
  if (value.is_number_unsigned() && value.template get<std::uint64_t>() <= INT64_MAX)
    return value.template get<std::int64_t>();
  if (!value.is_number_integer() || value.is_number_unsigned()) throw Unreadable{};
  return value.template get<std::int64_t>();
}

// A signed value passes when it is not negative; -1 is refused rather than wrapping to a huge
// number.
template <typename Value>
std::uint64_t u64(const Value& value) {
  if (value.is_number_unsigned()) return value.template get<std::uint64_t>();
  if (value.is_number_integer() && value.template get<std::int64_t>() >= 0)
    return value.template get<std::uint64_t>();
  throw Unreadable{};
}

template <typename Value>
const Value& object_map(const Value& value) {
  if (!value.is_object()) throw Unreadable{};
  return value;
}

// A read that fails looks the same as an absent file, which is why landed() tests for the file by
// itself.
std::optional<std::string> bytes_of(const std::filesystem::path& path) {
  try {
    return qlm_base::read_file_if_present(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Only Unreadable is turned into an empty result. Another exception from `read` leaves this
// function, so a read function has to check a value's type before calling get() on it.
template <typename Read>
auto from_file(const std::filesystem::path& path, Read read) -> std::optional<decltype(read(Json{}))> {
  const auto bytes = bytes_of(path);
  if (!bytes) return std::nullopt;
  auto parsed = qlm_base::parse_json(*bytes);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  try {
    return read(*parsed);
  } catch (const Unreadable&) {
    return std::nullopt;
  }
}

// Joins the wire readers, which answer an expected, to the throwing style used here; their error
// text is dropped.
template <typename Value>
Value ok_or_throw(std::expected<Value, std::string> value) {
  if (!value) throw Unreadable{};
  return std::move(*value);
}

PulledGatherings read_pulled(const Json& value) {
  PulledGatherings pulled;
  pulled.version = text(value, "version");
  pulled.gatherings = ok_or_throw(wire::read_gatherings(required(value, "gatherings")));
  pulled.member_link = ok_or_throw(wire::read_member_link(required(value, "member_link")));
  pulled.checked_at = i64(required(value, "checked_at"));
  return pulled;
}

Landed read_landed(const Json& value) {
  Landed landed;
  for (const auto& [id, entry] : object_map(required(value, "gatherings")).items()) {
    LandedGathering gathering;
    gathering.playlist = u64(required(entry, "playlist"));
    gathering.name = text(entry, "name");
    gathering.landed_at = i64(required(entry, "landed_at"));
    if (!entry.is_object()) throw Unreadable{};
    const auto starts = entry.find("starts_at");
    // Absent or null gives 0, and gone_answered below gives false, so an entry lacking them still
    // loads. A value of the wrong type refuses the whole file.
    gathering.starts_at = starts == entry.end() || starts->is_null() ? 0 : i64(*starts);
    const auto gone = entry.find("gone_answered");
    if (gone != entry.end() && !gone->is_null() && !gone->is_boolean()) throw Unreadable{};
    gathering.gone_answered = gone != entry.end() && gone->is_boolean() && gone->template get<bool>();
    const Json& items = required(entry, "items");
    if (!items.is_array()) throw Unreadable{};
    for (const Json& item : items) {
      gathering.items.push_back(
          {.source = text(item, "source"), .pulled = text(item, "pulled"), .made = text(item, "made")});
    }
    landed.gatherings.emplace(id, std::move(gathering));
  }
  return landed;
}

SentSongs read_songs(const Json& value) {
  SentSongs sent;
  for (const auto& [id, entry] : object_map(required(value, "songs")).items()) {
    sent.songs.emplace(id, SentSong{.stamp = text(entry, "stamp"), .digest = text(entry, "digest")});
  }
  return sent;
}

std::vector<wire::RunLog> read_logs(const Json& value) {
  return ok_or_throw(wire::read_run_logs(required(value, "logs")));
}

// The map walks its keys in order, so equal records give the same text.
std::string encode_songs(const SentSongs& sent) {
  std::string out = "{\"songs\":{";
  bool first = true;
  for (const auto& [id, song] : sent.songs) {
    if (!first) out += ',';
    first = false;
    wire::write_string(out, id);
    out += ":{\"stamp\":";
    wire::write_string(out, song.stamp);
    out += ",\"digest\":";
    wire::write_string(out, song.digest);
    out += '}';
  }
  out += "}}";
  return out;
}

std::string encode_logs(const std::vector<wire::RunLog>& logs) {
  std::string out = "{\"logs\":[";
  for (std::size_t i = 0; i < logs.size(); ++i) {
    if (i != 0) out += ',';
    wire::write(out, logs[i]);
  }
  out += "]}";
  return out;
}

std::string errno_text(std::string_view step, const std::filesystem::path& path, int error) {
  return fmt::format("{} {}: {}", step, path.string(), qlm_base::os_error_text(error));
}

}  // namespace

std::string encode(const PulledGatherings& pulled) {
  std::string out = "{\"version\":";
  wire::write_string(out, pulled.version);
  out += ",\"gatherings\":[";
  for (std::size_t i = 0; i < pulled.gatherings.size(); ++i) {
    if (i != 0) out += ',';
    wire::write(out, pulled.gatherings[i]);
  }
  out += "],\"member_link\":";
  wire::write(out, pulled.member_link);
  // In the format string `{}` takes the number and `}}` writes one closing brace, so 1700 ends the
  // text with 1700}.
  fmt::format_to(std::back_inserter(out), ",\"checked_at\":{}}}", pulled.checked_at);
  return out;
}

std::string encode(const Landed& landed) {
  std::string out = "{\"gatherings\":{";
  bool first = true;
  for (const auto& [id, gathering] : landed.gatherings) {
    if (!first) out += ',';
    first = false;
    wire::write_string(out, id);
    fmt::format_to(std::back_inserter(out), ":{{\"playlist\":{},\"name\":", gathering.playlist);
    wire::write_string(out, gathering.name);
    // fmt writes the bool as true or false, which is the JSON boolean read_landed() insists on.
    fmt::format_to(std::back_inserter(out),
                   ",\"landed_at\":{},\"starts_at\":{},\"gone_answered\":{},\"items\":[", gathering.landed_at,
                   gathering.starts_at, gathering.gone_answered);
    for (std::size_t i = 0; i < gathering.items.size(); ++i) {
      const auto& item = gathering.items[i];
      if (i != 0) out += ',';
      out += "{\"source\":";
      wire::write_string(out, item.source);
      out += ",\"pulled\":";
      wire::write_string(out, item.pulled);
      out += ",\"made\":";
      wire::write_string(out, item.made);
      out += '}';
    }
    out += "]}";
  }
  out += "}}";
  return out;
}

// The bytes go to the sibling first, so a failure before the rename leaves the target untouched. A
// leftover ".tmp" is truncated by the next write.
Written Memory::write(std::string_view name, std::string_view bytes) const {
  std::error_code made;
  std::filesystem::create_directories(folder_, made);
  if (made) return std::unexpected(fmt::format("making {}: {}", folder_.string(), made.message()));
  const auto target = folder_ / name;
  auto temporary = target;
  temporary += ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return std::unexpected(errno_text("opening", temporary, errno));
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved now because fclose() may change errno.
  const int write_error = errno;
  // fclose() stands first in the condition so that the file is closed even after a short write. It
  // also flushes the buffer, so a full disk may show up only here.
  if (std::fclose(file) != 0 || !wrote)
    return std::unexpected(errno_text("writing", temporary, wrote ? errno : write_error));
  if (std::rename(temporary.c_str(), target.c_str()) != 0)
    return std::unexpected(errno_text("renaming", temporary, errno));
  return {};
}

std::optional<PulledGatherings> Memory::gatherings() const {
  return from_file(folder_ / gatherings_file, read_pulled);
}

Written Memory::set_gatherings(const PulledGatherings& pulled) const {
  return write(gatherings_file, encode(pulled));
}

std::optional<Landed> Memory::landed() const {
  const auto path = folder_ / landed_file;
  std::error_code error;
  // exists() leaves `error` clear when the file is simply not there, so only that case answers an
  // empty record. If the check itself fails, from_file() decides.
  if (!std::filesystem::exists(path, error) && !error) return Landed{};
  return from_file(path, read_landed);
}

Written Memory::set_landed(const Landed& landed) const { return write(landed_file, encode(landed)); }

SentSongs Memory::songs() const {
  return from_file(folder_ / songs_file, read_songs).value_or(SentSongs{});
}

Written Memory::set_songs(const SentSongs& songs) const { return write(songs_file, encode_songs(songs)); }

// An absent or unreadable file counts as no logs and is replaced by one holding just the new log.
Written Memory::keep_run_log(wire::RunLog log) const {
  auto logs = from_file(folder_ / run_logs_file, read_logs).value_or(std::vector<wire::RunLog>{});
  logs.push_back(std::move(log));
  // New logs go at the end, so the oldest stand in front: with 11 logs and a limit of 10, the
  // erased range covers just the first.
  if (logs.size() > most_kept_run_logs) logs.erase(logs.begin(), logs.end() - most_kept_run_logs);
  return write(run_logs_file, encode_logs(logs));
}

std::vector<wire::RunLog> Memory::take_run_logs() const {
  const auto path = folder_ / run_logs_file;
  auto logs = from_file(path, read_logs);
  // The file goes before the logs are handed out, so the same logs are not taken twice; if it
  // cannot be removed, they stay on disk for a later call. An unreadable file is removed as well.
  if (std::remove(path.c_str()) != 0) return {};
  return logs.value_or(std::vector<wire::RunLog>{});
}

}  // namespace qlm_sync::memory
