/*
 * Reads and writes the shelf's JSON record, reads the saved serial and turns bytes or files into
 * SHA-256 text. A record's text passes the UTF-8 check, the parser with its key check, then the
 * shape of the record and of its entries; a fault at any step gives up the whole record, not one
 * entry. Writing runs from `Record` to text to a sibling file that replaces the old one. Reading
 * falls back to a default on failure, while writing and file hashing answer the error as text.
 */
#include "core/qlm-packs/install/shelf_files.h"

#include <fmt/format.h>
#include <unistd.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_packs::install {
namespace {

namespace fs = std::filesystem;
using qlm_base::Json;

std::optional<Installed> read_entry(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const Json& sha256 = qlm_base::member(json, "sha256");
  const Json& version = qlm_base::member(json, "version");
  const auto size = qlm_base::as_u64(qlm_base::member(json, "size"));
  const auto serial = qlm_base::as_u64(qlm_base::member(json, "serial"));
  if (!sha256.is_string() || !version.is_string() || !size || !serial) return std::nullopt;
  Installed entry{.sha256 = sha256.get<std::string>(), .size = *size, .version = version.get<std::string>(), .serial = *serial};
  // An absent `added` leaves 0, but one that is no number refuses the entry. `contains` must come
  // first, since `[]` on a const object must not be asked for a missing key.
  if (json.contains("added")) {
    const auto added = qlm_base::as_u64(json["added"]);
    if (!added) return std::nullopt;
    entry.added = *added;
  }
  return entry;
}

// A key twice in the record or in an entry spoils it; a code twice keeps its last entry.
struct RecordKeys {
  std::vector<std::set<std::string>> open;
  // Keys arrive at depth 1 for the outer object, 2 for the codes in `packs` and 3 for an entry's
  // fields, so `depth != 2` lets codes repeat. `open` stacks one key set per object being read:
  // `size` may stand in two entries, but not twice in one.
  bool operator()(int depth, Json::parse_event_t event, Json& value) {
    if (event == Json::parse_event_t::object_start) open.emplace_back();
    if (event == Json::parse_event_t::object_end && !open.empty()) open.pop_back();
    if (event == Json::parse_event_t::key && depth != 2 && !open.empty() &&
        !open.back().insert(value.get<std::string>()).second) {
      throw std::invalid_argument("a repeated key");
    }
    return true;
  }
};

std::optional<Json> parse_leniently(std::string_view text) {
  // The JSON parser takes a NUL byte as the end of its input, so without this test whatever
  // follows one would be ignored instead of spoiling the record.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  try {
    return Json::parse(text, RecordKeys());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<Record> parse_record(std::string_view text) {
  const auto json = parse_leniently(text);
  if (!json || !json->is_object()) return std::nullopt;
  const auto format = qlm_base::as_u64(qlm_base::member(*json, "format"));
  const Json& packs = qlm_base::member(*json, "packs");
  // The range test guards the cast below: 4294967296 would otherwise turn into format 0.
  if (!format || *format > UINT32_MAX || !packs.is_object()) return std::nullopt;
  Record record{.format = static_cast<std::uint32_t>(*format)};
  for (const auto& [code, value] : packs.items()) {
    auto entry = read_entry(value);
    if (!entry) return std::nullopt;
    record.packs.insert_or_assign(code, std::move(*entry));
  }
  return record;
}

std::string json_string(std::string_view text) { return qlm_base::to_json_text(Json(std::string(text))); }

}  // namespace

fs::path shelf_file(const fs::path& shelf, std::string_view code) {
  return shelf / fmt::format("{}.qlmbible", code);
}

Record read_record(const fs::path& shelf) {
  try {
    const auto text = qlm_base::read_file_if_present(shelf / record_name);
    if (!text || !qlm_base::is_valid_utf8(*text)) return {};
    return parse_record(*text).value_or(Record{});
  } catch (const qlm_base::Error&) {
    return {};
  }
}

// Writes `format` as it stands, so the caller must set it; a record that `read_record` could not
// read carries 0. The map's order makes equal records give equal text.
std::string render_record(const Record& record) {
  std::string text = fmt::format("{{\n  \"format\": {},\n  \"packs\": ", record.format);
  if (record.packs.empty()) {
    text += "{}";
  } else {
    text += "{\n";
    bool first = true;
    for (const auto& [code, entry] : record.packs) {
      if (!first) text += ",\n";
      first = false;
      text += fmt::format(
          "    {}: {{\n      \"sha256\": {},\n      \"size\": {},\n      \"version\": {},\n      \"serial\": {},\n"
          "      \"added\": {}\n    }}",
          json_string(code), json_string(entry.sha256), entry.size, json_string(entry.version), entry.serial, entry.added);
    }
    text += "\n  }";
  }
  text += "\n}";
  return text;
}

std::expected<void, std::string> write_record(const fs::path& shelf, const Record& record) {
  const fs::path target = shelf / record_name;
  const fs::path part = shelf / fmt::format("{}.part", record_name);
  // `file` is destroyed at the end of this block, before the rename. Until the rename the old
  // record stays in place. The `.part` name is fixed, so two writes to one shelf must not overlap.
  try {
    qlm_base::File file = qlm_base::File::create(part);
    file.write(render_record(record));
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(fmt::format("{}: {}", qlm_base::display(part), error.reason()));
  }
  try {
    qlm_base::rename_over(part, target);
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(fmt::format("{}: {}", qlm_base::display(target), error.reason()));
  }
  return {};
}

std::uint64_t read_serial(const fs::path& list_dir) {
  try {
    const auto text = qlm_base::read_file_if_present(list_dir / serial_name);
    if (!text || !qlm_base::is_valid_utf8(*text)) return 0;
    std::string_view digits = qlm_base::trim(*text);
    // One leading plus is accepted: "+42" gives 42, while "++42" and "-1" fail the digit test and
    // give 0.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return qlm_base::parse_integer<std::uint64_t>(digits).value_or(0);
  } catch (const qlm_base::Error&) {
    return 0;
  }
}

std::string hex_digest(std::string_view bytes) { return qlm_base::to_hex(qlm_base::sha256(bytes)); }

std::expected<std::string, std::string> file_digest(const fs::path& path) {
  try {
    qlm_base::File file = qlm_base::File::open(path);
    qlm_base::Sha256 hasher;
    std::string buffer(1 << 20, '\0');
    for (;;) {
      const std::size_t got = file.read(buffer);
      hasher.update(std::string_view(buffer.data(), got));
      // A short read counts as the end of the file. A file of 2.5 MiB takes three reads; one of
      // exactly 1 MiB takes a second read of 0 bytes to finish.
      if (got < buffer.size()) break;
    }
    return qlm_base::to_hex(hasher.finish());
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(error.what());
  }
}

}  // namespace qlm_packs::install
