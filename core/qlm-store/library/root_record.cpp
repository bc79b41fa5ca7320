/*
 * Tells a library folder that was moved from one that was copied, using a single database row that
 * records where the root was last seen. The row holds the canonical path and, where the file
 * system has one, the folder's device and inode. `verify_root` compares it with the root as it is
 * now: the same folder, or one whose old place no longer holds this library, is adopted, and
 * otherwise the root is reported as a copy. `adopt_root` records the current root without that
 * comparison.
 */
#include "core/qlm-store/library/root_record.h"

#include <fmt/core.h>

#include <cerrno>
#include <optional>
#include <string>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"

namespace qlm_store {
namespace {

namespace fs = std::filesystem;
using qlm_base::display;

// What identifies a folder whatever path it is reached by.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file_id = 0;

  bool operator==(const FileIdentity&) const = default;
};

struct RootRecord {
  fs::path path;
  // Absent on a file system without stable file ids.
  std::optional<FileIdentity> identity;

  bool operator==(const RootRecord&) const = default;
};

std::uint64_t hex_column(const Row& row, int column, std::string_view name) {
  const std::string text = row.text(column);
  const auto number = parse_hex(text);
  if (!number) {
    throw StoreError::corrupt(
        fmt::format("library_root.{} {} is not hex: {}", name, qlm_base::quote(text), number.error()));
  }
  return *number;
}

RootRecord record_in(const Row& row) {
  // The two numbers identify a folder only as a pair, so both columns are null or neither is.
  if (row.is_null(1) != row.is_null(2)) throw StoreError::corrupt("library_root has half a file identity");
  RootRecord record{.path = row.text(0)};
  if (!row.is_null(1)) record.identity = FileIdentity{hex_column(row, 1, "volume"), hex_column(row, 2, "file_id")};
  return record;
}

std::optional<RootRecord> read_record(Db& db) {
  return in_context("read the recorded library root", [&] {
    return db.query("SELECT path, volume, file_id FROM library_root WHERE id = 1").first(record_in);
  });
}

void write_record(Db& db, const RootRecord& record) {
  std::optional<std::string> volume;
  std::optional<std::string> file_id;
  if (record.identity) {
    // SQLite integers are signed 64-bit, so the upper half of this unsigned range is kept as hex
    // text.
    volume = fmt::format("{:x}", record.identity->volume);
    file_id = fmt::format("{:x}", record.identity->file_id);
  }
  in_context("record the library root", [&] {
    db.execute("INSERT INTO library_root (id, path, volume, file_id) VALUES (1, ?1, ?2, ?3)"
               " ON CONFLICT (id) DO UPDATE SET path = ?1, volume = ?2, file_id = ?3",
               display(record.path), volume, file_id);
  });
}

RootRecord record_of(const fs::path& root) {
  std::error_code failure;
  const fs::path canonical = fs::canonical(root, failure);
  if (failure) throw StoreError::io("canonicalise " + display(root), qlm_base::os_error_text(failure.value()));
  const auto folder = with_files([&] { return qlm_base::file_info(root); });
  if (!folder) throw StoreError::io("stat " + display(root), qlm_base::os_error_text(ENOENT));
  // An inode of 0 means no usable id; recording it would make unrelated folders look alike.
  if (folder->inode == 0) return {canonical, std::nullopt};
  return {canonical, FileIdentity{folder->device, folder->inode}};
}

void check_marker(const Library& library) {
  const fs::path path = marker_path(library.root());
  const auto named = read_marker(path);
  if (!named) throw StoreError::io(display(path) + " is not there", "the library root has no library.json");
  if (*named != library.id()) {
    throw StoreError::corrupt(
        fmt::format("{} names library {}, this is library {}", display(path), *named, library.id()));
  }
}

bool is_same_folder(const RootRecord& a, const RootRecord& b) {
  // Either match is enough: a renamed folder keeps its identity, and a folder restored at the same
  // path keeps its path. The test for presence matters because two absent identities compare
  // equal.
  return a.path == b.path || (a.identity && a.identity == b.identity);
}

bool still_claims(const fs::path& root, LibraryId id) {
  try {
    // A missing marker compares unequal to any id, and an unreadable one counts as no claim, so an
    // old location that is offline reads as a move.
    return read_marker(marker_path(root)) == id;
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace

RootVerdict verify_root(const Library& library, Db& db) {
  check_marker(library);
  const RootRecord current = record_of(library.root());
  const auto recorded = read_record(db);
  // If /a was copied to /b, the identities differ and /a still names this id, so /b is a copy.
  // Nothing is written then, and the next call gives the same answer until the row or the markers
  // change.
  if (recorded && !is_same_folder(*recorded, current) && still_claims(recorded->path, library.id())) {
    return Copied{recorded->path, current.path};
  }
  // An empty record differs from any value, so the first run writes the row; an unchanged root
  // writes nothing.
  if (recorded != current) write_record(db, current);
  return Adopted{};
}

void adopt_root(const Library& library, Db& db) { write_record(db, record_of(library.root())); }

}  // namespace qlm_store
