/*
 * Brings the hot_folders table and the sidecar file into agreement, and sees that a library has a
 * folder to watch. Where a sidecar exists it wins: rows are parked, written and dropped until the
 * table matches it. Where it is missing, the table is kept and written out. Either way the work
 * happens in one transaction, which commits last.
 */
#include "core/qlm-store/hot_folders/reconcile.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/qlm-store/library/marker.h"

namespace qlm_store {
namespace {

using qlm_base::sqlite::Transaction;
using Folders = std::vector<HotFolder>;

constexpr std::string_view default_hint = "media";

// The pointer leads into the given vector and is good only as long as that is unchanged.
const HotFolder* with_hint(const Folders& folders, std::string_view hint) {
  const auto found = std::ranges::find(folders, hint, &HotFolder::hint);
  return found == folders.end() ? nullptr : &*found;
}

// Paths are unique, so a row whose path goes to another id must let go of it first. No real hint
// begins with a slash.
void park_displaced(Db& db, const Folders& table, const Folders& wanted) {
  // If 7 holds "a" and 8 holds "b" and the sidecar swaps them, both are parked, and then each can
  // take the other's path.
  for (const HotFolder& row : table) {
    if (const HotFolder* heir = with_hint(wanted, row.hint); heir != nullptr && heir->id != row.id) {
      db.execute("UPDATE hot_folders SET path = ?2 WHERE id = ?1", row.id, fmt::format("/parked-{}", row.id));
    }
  }
}

std::vector<HotFolderId> write_changed(Db& db, const Folders& table, const Folders& wanted) {
  std::vector<HotFolderId> changed;
  for (const HotFolder& folder : wanted) {
    // The table is compared as it was read, before any parking. A parked row that stays has a new
    // path in the sidecar, so it differs and is written here.
    if (std::ranges::find(table, folder) != table.end()) continue;
    db.execute("INSERT INTO hot_folders (id, path, recursive, enabled) VALUES (?1, ?2, ?3, ?4)"
               " ON CONFLICT (id) DO UPDATE SET path = ?2, recursive = ?3, enabled = ?4",
               folder.id, folder.hint, folder.recursive, folder.enabled);
    changed.push_back(folder.id);
  }
  return changed;
}

// A dropped row's media pass to the row that took over its path, if one did.
void drop_unwanted(Db& db, const Folders& table, const Folders& wanted) {
  for (const HotFolder& row : table) {
    if (std::ranges::find(wanted, row.id, &HotFolder::id) != wanted.end()) continue;
    // The row's hint is also the one from before parking, so it still finds the heir. The heir's
    // own row is in the table by now, and the media must move before the old row goes.
    if (const HotFolder* heir = with_hint(wanted, row.hint)) {
      in_context("re-attribute media",
                 [&] { db.execute("UPDATE media SET folder_id = ?1 WHERE folder_id = ?2", heir->id, row.id); });
    }
    db.execute("DELETE FROM hot_folders WHERE id = ?1", row.id);
  }
}

}  // namespace

std::vector<HotFolderId> reconcile_hot_folders(const std::filesystem::path& root, Db& db) {
  return in_context("reconcile hot_folders", [&] {
    // The sidecar is only written under this lock, so the two are read as one.
    Transaction transaction(db);
    const auto wanted = sidecar::read_file(root);
    const Folders table = sidecar::read_table(db);
    std::vector<HotFolderId> changed;
    // A sidecar that is present but lists nothing still counts, and drops every row.
    if (wanted) {
      park_displaced(db, table, *wanted);
      changed = write_changed(db, table, *wanted);
      drop_unwanted(db, table, *wanted);
    } else if (!table.empty()) {
      sidecar::write_from_table(root, db);
    }
    transaction.commit();
    return changed;
  });
}

std::optional<HotFolderId> ensure_default_hot_folder(const std::filesystem::path& root, Db& db) {
  // Disabled rows do not count, so a library with all its folders disabled gets the default one
  // back.
  if (std::ranges::any_of(sidecar::read_table(db), &HotFolder::enabled)) return std::nullopt;
  constexpr std::string_view context = "register the default hot folder";
  return in_context(context, [&] {
    Transaction transaction(db);
    const Folders table = sidecar::read_table(db);
    const HotFolder* existing = with_hint(table, default_hint);
    const HotFolderId id = existing != nullptr ? existing->id : HotFolderId{mint_nonzero(context)};
    // A row that is already there keeps its id and its recursive setting; only a new one is made
    // recursive.
    db.execute("INSERT INTO hot_folders (id, path, recursive, enabled) VALUES (?1, ?2, 1, 1)"
               " ON CONFLICT (id) DO UPDATE SET enabled = 1",
               id, default_hint);
    sidecar::write_from_table(root, db);
    transaction.commit();
    return id;
  });
}

}  // namespace qlm_store
