/*
 * Registers, disables and looks up hot folders. A new folder goes through normalize_hint first,
 * and upsert_row then stores the hint that it answers. Both changes follow one order: alter the
 * table, write the sidecar from it, then commit, so a sidecar that cannot be written stops the
 * commit. Lookups see enabled folders only when they go through list.
 */
#include "core/qlm-store/hot_folders/hot_folders.h"

#include <algorithm>

#include "core/qlm-store/media/media_files.h"

namespace qlm_store::hot_folders {
namespace {

using qlm_base::sqlite::Transaction;

bool takes_in(const HotFolder& folder, std::string_view hint) {
  // With the folder "a/b", the last slash of "a/b/c.png" is at 3, the hint's length, so the file
  // lies directly inside. In "a/b/c/d.png" it is at 5, which only a recursive folder takes in.
  return hint != folder.hint && media::is_at_or_under(hint, folder.hint) &&
         (folder.recursive || hint.rfind('/') == folder.hint.size());
}

}  // namespace

std::string normalize_hint(const Library& library, std::string_view requested) {
  const std::string context = "register the hot folder " + qlm_base::quote(requested);
  if (const auto refusal = refuse_hint(requested)) throw StoreError::io(context, *refusal);
  std::string hint = media::path_hint(library, library.root() / requested);
  if (hint.empty()) throw StoreError::io(context, "the hint must name a folder, not the root");
  // Comes after both refusals, so a hint that is turned down creates nothing on disk.
  in_context(context, [&] { qlm_base::make_directories(library.root() / hint); });
  return hint;
}

HotFolderId upsert_row(const Library& library, Db& db, std::string_view hint, bool recursive) {
  constexpr std::string_view context = "register a hot folder";
  return in_context(context, [&] {
    Transaction transaction(db);
    db.execute(
        "INSERT INTO hot_folders (id, path, recursive, enabled) VALUES (?1, ?2, ?3, 1)"
        " ON CONFLICT (path) DO UPDATE SET enabled = 1, recursive = ?3",
        mint_nonzero(context), hint, recursive);
    // On a conflict the row keeps its old id and the minted one is dropped, so the id has to be
    // read back.
    const auto id = db.query("SELECT id FROM hot_folders WHERE path = ?1", hint).value<HotFolderId>();
    sidecar::write_from_table(library.root(), db);
    transaction.commit();
    return *id;
  });
}

std::optional<HotFolder> disable(const Library& library, Db& db, HotFolderId id) {
  return in_context("disable a hot folder", [&]() -> std::optional<HotFolder> {
    Transaction transaction(db);
    const auto folders = sidecar::read_table(db);
    const auto found = std::ranges::find(folders, id, &HotFolder::id);
    if (found == folders.end()) return std::nullopt;
    db.execute("UPDATE hot_folders SET enabled = 0 WHERE id = ?1", id);
    sidecar::write_from_table(library.root(), db);
    transaction.commit();
    // Read before the update, so it still shows whether the folder was enabled.
    return *found;
  });
}

std::vector<HotFolder> list(Db& db) {
  auto folders = sidecar::read_table(db);
  std::erase_if(folders, std::not_fn(&HotFolder::enabled));
  return folders;
}

std::optional<HotFolderId> folder_of(std::span<const HotFolder> folders, std::string_view hint) {
  const HotFolder* deepest = nullptr;
  for (const HotFolder& folder : folders) {
    // Every candidate lies above the same file, so the longest hint is the deepest: for
    // "a/b/c.png", "a/b" beats "a".
    if (takes_in(folder, hint) && (deepest == nullptr || folder.hint.size() >= deepest->hint.size())) deepest = &folder;
  }
  return deepest == nullptr ? std::nullopt : std::optional(deepest->id);
}

std::optional<HotFolderId> folder_of(Db& db, std::string_view hint) { return folder_of(list(db), hint); }

}  // namespace qlm_store::hot_folders
