/*
 * Moves the list of hot folders between the JSON file in the library root and the index table.
 * Reading goes from text to raw rows to checked HotFolder values, and the first row that fails a
 * check refuses the file. Writing starts from the table and replaces the file as a whole. Both
 * directions share one spelling of an id, the one that its to_string gives.
 */
#include "core/qlm-store/hot_folders/sidecar.h"

#include <fmt/core.h>

#include <algorithm>
#include <expected>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-store/library/marker.h"

namespace {

// An entry as the JSON spells it. The id is still text, and neither it nor the hint has been
// checked yet.
struct SidecarRow {
  std::string id;
  std::string hint;
  bool recursive = false;
  bool enabled = false;
};

struct SidecarFile {
  std::vector<SidecarRow> hot_folders;
};

}  // namespace

template <>
struct qlm_base::JsonRecord<SidecarRow> {
  static constexpr std::string_view name = "SidecarRow";
  static constexpr std::tuple fields{required("id", &SidecarRow::id), required("hint", &SidecarRow::hint).or_named("path"),
                                     required("recursive", &SidecarRow::recursive),
                                     required("enabled", &SidecarRow::enabled)};
};

template <>
struct qlm_base::JsonRecord<SidecarFile> {
  static constexpr std::string_view name = "SidecarFile";
  static constexpr std::tuple fields{required("hot_folders", &SidecarFile::hot_folders)};
};

namespace qlm_store {
namespace {

namespace fs = std::filesystem;
using qlm_base::quote;

fs::path sidecar_path(const fs::path& root) { return root / "hot-folders.json"; }

std::expected<HotFolderId, std::string_view> parse_id(std::string_view text) {
  const auto number = parse_hex(text);
  if (!number) return std::unexpected("is not hex");
  const HotFolderId id{*number};
  // Zero is valid hex but stands for no id. folder_in refuses it in the table as well.
  if (!id) return std::unexpected("is zero");
  // Comparing with the id's own text leaves one spelling per id, so ff is refused where
  // 00000000000000ff is meant.
  if (text != id.to_string()) return std::unexpected("is not sixteen lowercase hex digits");
  return id;
}

std::expected<std::vector<HotFolder>, std::string> decode_sidecar(std::string_view text) {
  const auto file = qlm_base::parse_json_as<SidecarFile>(text);
  if (!file) return std::unexpected("not a hot folder sidecar: " + file.error());
  std::vector<HotFolder> folders;
  for (const SidecarRow& row : file->hot_folders) {
    const auto id = parse_id(row.id);
    if (!id) return std::unexpected(fmt::format("hot folder id {} {}", quote(row.id), id.error()));
    if (const auto refusal = refuse_hint(row.hint)) {
      return std::unexpected(fmt::format("hot folder {}: {}", quote(row.hint), *refusal));
    }
    // A repeat of either the id or the hint is enough. Hints are compared as written, so media and
    // media/ count as two here.
    if (std::ranges::any_of(folders, [&](const HotFolder& seen) { return seen.id == *id || seen.hint == row.hint; })) {
      return std::unexpected(fmt::format("hot folder {} ({}) is named twice", quote(row.hint), row.id));
    }
    folders.push_back({*id, row.hint, row.recursive, row.enabled});
  }
  return folders;
}

// The column numbers follow the SELECT in read_table: id, path, recursive, enabled.
HotFolder folder_in(const Row& row) {
  HotFolder folder{row.get<HotFolderId>(0), row.text(1), row.get<bool>(2), row.get<bool>(3)};
  if (!folder.id) throw StoreError::corrupt("hot_folders row has a zero id");
  return folder;
}

}  // namespace

std::optional<std::string_view> refuse_hint(std::string_view hint) {
  if (hint.empty()) return "the hint is empty";
  if (hint.starts_with('/')) return "the hint must be relative to the library root";
  // Whole components are compared, so media/../x is refused while media/a..b passes.
  const auto names = qlm_base::split(hint, "/");
  if (hint.contains('\0') || std::ranges::find(names, "..") != names.end()) {
    return "the hint must be a plain path under the library root";
  }
  return std::nullopt;
}

std::vector<HotFolder> sidecar::read_table(Db& db) {
  return in_context("read hot_folders", [&] {
    // A fixed order keeps the entries from changing places in the file when it is rewritten.
    return db.query("SELECT id, path, recursive, enabled FROM hot_folders ORDER BY rowid").all(folder_in);
  });
}

std::optional<std::vector<HotFolder>> sidecar::read_file(const fs::path& root) {
  const fs::path path = sidecar_path(root);
  const std::string label = qlm_base::display(path);
  // A file that is absent answers nothing, while one that is present but does not decode throws.
  const auto text = in_context("read " + label, [&] { return qlm_base::read_file_if_present(path); });
  if (!text) return std::nullopt;
  auto folders = decode_sidecar(*text);
  if (!folders) throw StoreError::corrupt(fmt::format("{}: {}", label, folders.error()));
  return std::move(*folders);
}

void sidecar::write_from_table(const fs::path& root, Db& db) {
  SidecarFile file;
  for (const HotFolder& folder : read_table(db)) {
    file.hot_folders.push_back({folder.id.to_string(), folder.hint, folder.recursive, folder.enabled});
  }
  // The text is complete before the file is touched, so a failure to read the table leaves the old
  // file as it was.
  const std::string text = qlm_base::to_pretty_json_text(qlm_base::write_json(file)) + '\n';
  with_files([&] { qlm_base::write_atomic(sidecar_path(root), text); });
}

}  // namespace qlm_store
