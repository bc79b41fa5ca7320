/*
 * Finds and changes media rows by where their files lie, for one path or a whole tree at once. The
 * updates answer the rows they touched through RETURNING, so callers learn what changed without a
 * second query.
 */
#include "core/qlm-store/hot_folders/row_updates.h"

#include <fmt/format.h>

namespace qlm_store::hot_folders {
namespace {

using qlm_domain::MediaId;

// Compares text exactly, so "%" and "_" in a name mean themselves. For "a/b" the first 4
// characters must be "a/b/": "a/b/c.png" matches and "a/bc.png" does not.
constexpr std::string_view at_or_under = "(path_hint = ?1 OR substr(path_hint, 1, length(?1) + 1) = ?1 || '/')";

PlacedRow placed_row(const Row& row) { return {row.get<MediaId>(0), row.text(1)}; }

}  // namespace

std::vector<PlacedRow> present_rows_under(Db& db, std::string_view hint) {
  static const std::string select = fmt::format("SELECT id, path_hint FROM media WHERE {} AND status <> 'missing'", at_or_under);
  return in_context("list media", [&] { return db.query(select, hint).all(placed_row); });
}

bool is_still_missing(Db& db, const PlacedRow& row) {
  return in_context(fmt::format("read media {}", row.id.value), [&] {
    // The path is checked as well as the status, since the row may have been moved since it was
    // listed.
    return db.query("SELECT 1 FROM media WHERE id = ?1 AND status = 'missing' AND path_hint = ?2", row.id, row.hint).step();
  });
}

std::vector<MediaId> mark_renamed_rows(Db& db, std::string_view from, std::string_view to, HotFolderId folder) {
  // Moving "a/b" to "x" keeps what follows the old prefix: "a/b/c.png" becomes "x/c.png", and a
  // row at "a/b" itself becomes "x".
  static const std::string update = fmt::format(
      "UPDATE media SET path_hint = ?2 || substr(path_hint, length(?1) + 1), folder_id = ?3 WHERE {} RETURNING id", at_or_under);
  return in_context("rewrite media hints", [&] { return db.query(update, from, to, folder).values<MediaId>(); });
}

std::vector<PlacedRow> mark_removed_by_hint(Db& db, std::string_view hint) {
  static const std::string update =
      fmt::format("UPDATE media SET status = 'missing' WHERE {} AND status <> 'missing' RETURNING id, path_hint", at_or_under);
  return in_context("mark missing media", [&] { return db.query(update, hint).all(placed_row); });
}

std::vector<MediaId> mark_folder_missing(Db& db, HotFolderId folder) {
  return in_context("mark a removed folder's media missing", [&] {
    return db.query("UPDATE media SET status = 'missing' WHERE folder_id = ?1 AND status <> 'missing' RETURNING id", folder)
        .values<MediaId>();
  });
}

}  // namespace qlm_store::hot_folders
