/*
 * Reads, creates and replaces the small JSON file that holds a library's id. Reading tells three
 * cases apart: no file gives nothing, a valid file gives its id, and a file with unusable content
 * throws as corrupt. Creation is exclusive, so of several processes starting on the same root one
 * writes the id and the others read it back.
 */
#include "core/qlm-store/library/marker.h"

#include <fmt/core.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-store/error.h"

namespace {

struct Marker {
  std::string library_id;
};

}  // namespace

template <>
struct qlm_base::JsonRecord<Marker> {
  static constexpr std::string_view name = "Marker";
  static constexpr std::tuple fields{required("library_id", &Marker::library_id)};
};

namespace qlm_store {
namespace {

namespace fs = std::filesystem;
using qlm_base::display;
using qlm_base::quote;

std::string encode_marker(LibraryId id) { return qlm_base::to_json_text(qlm_base::write_json(Marker{id.to_string()})); }

std::expected<LibraryId, std::string> decode_marker(std::string_view text) {
  const auto marker = qlm_base::parse_json_as<Marker>(text);
  if (!marker) return std::unexpected("not a library marker: " + marker.error());
  const std::string& spelt = marker->library_id;
  const auto number = parse_hex(spelt);
  if (!number) return std::unexpected(fmt::format("library_id {} is not hex: {}", quote(spelt), number.error()));
  const LibraryId id{*number};
  // Minted ids are never zero, so a zero here cannot have come from `mint_nonzero`.
  if (!id) return std::unexpected("library_id is zero");
  // `parse_hex` is lenient, so the number is spelt out again and compared. "+1f" parses as 31,
  // whose proper spelling is "000000000000001f", and is refused; each id thus has one accepted
  // spelling.
  if (spelt != id.to_string()) {
    return std::unexpected(
        fmt::format("library_id is {}, which is not the sixteen lowercase hex digits of {}", quote(spelt), id));
  }
  return id;
}

// False when another process created the file first.
bool create_marker(const fs::path& path, LibraryId id) {
  try {
    // Fails with EEXIST if the file is already there. The guard is set up only after this
    // succeeds, so losing the race never deletes the winner's file.
    auto file = qlm_base::File::create_new(path);
    // A half-written marker would keep the library from ever opening.
    qlm_base::ScopeGuard discard([&] {
      std::error_code ignored;
      fs::remove(path, ignored);
    });
    file.write(encode_marker(id));
    // The guard is dismissed only after the sync, so a failed write or sync removes the file and a
    // later start can try again.
    file.sync();
    discard.dismiss();
  } catch (const qlm_base::FileError& cause) {
    if (cause.error_number() == EEXIST) return false;
    throw StoreError::file(cause.context(), cause);
  }
  // Syncing a file does not make its directory entry durable; that takes a sync of the folder.
  qlm_base::sync_dir(path.parent_path());
  return true;
}

}  // namespace

std::uint64_t mint_nonzero(std::string_view context) {
  try {
    return qlm_base::RandomIdGen::from_os_entropy().next_nonzero();
  } catch (const qlm_base::Error& cause) {
    throw StoreError::io(fmt::format("{}: the OS would not give out entropy", context), cause.what());
  }
}

std::expected<std::uint64_t, std::string_view> parse_hex(std::string_view text) {
  if (text.empty()) return std::unexpected("cannot parse integer from empty string");
  if (text.starts_with('+')) text.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [stop, error] = std::from_chars(text.begin(), text.end(), value, 16);
  if (error == std::errc::result_out_of_range) return std::unexpected("number too large to fit in target type");
  // `from_chars` stops at the first character it cannot use, so "1g" parses as 1 and is caught by
  // the end check. A lone "+" leaves nothing to parse and "-1" has a sign that unsigned parsing
  // refuses; both are errors.
  if (error != std::errc{} || stop != text.end()) return std::unexpected("invalid digit found in string");
  return value;
}

fs::path marker_path(const fs::path& root) { return root / "library.json"; }

std::optional<LibraryId> read_marker(const fs::path& path) {
  const auto text = in_context("read " + display(path), [&] { return qlm_base::read_file_if_present(path); });
  if (!text) return std::nullopt;
  const auto id = decode_marker(*text);
  if (!id) throw StoreError::corrupt(fmt::format("{}: {}", display(path), id.error()));
  return *id;
}

LibraryId read_or_create_marker(const fs::path& path) {
  if (const auto existing = read_marker(path)) return *existing;
  const LibraryId minted{mint_nonzero("create " + display(path))};
  if (create_marker(path, minted)) return minted;
  if (const auto winner = read_marker(path)) return *winner;
  // Reached when creation found a file that was gone again by the second read, for instance
  // because its creator failed and removed it.
  throw StoreError::corrupt(fmt::format("{} exists and does not exist", display(path)));
}

void replace_marker(const fs::path& path, LibraryId id) {
  // The old marker is replaced as a whole, since a partly written one would be refused by
  // `read_marker`.
  with_files([&] { qlm_base::write_atomic(path, encode_marker(id)); });
}

}  // namespace qlm_store
