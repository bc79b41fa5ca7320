// The record is on disk before the file moves, and the file moves before the row goes, so a stop at
// any point leaves enough to find both again.

#include "core/qlm-store/media/trash/trash.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>

#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/trash/trash_record.h"
#include "core/qlm-store/media/video/optimize.h"

namespace qlm_store::media {
namespace {

namespace fs = std::filesystem;
using qlm_base::display;
using qlm_base::ScopeGuard;

// A 64-bit id in hexadecimal. trashed_ids skips names of any other length, so a folder called 1f
// is not taken for an item.
constexpr std::size_t id_digits = 16;

fs::path trash_folder(const Library& library) { return library.subdirectory("trash") / "media"; }

fs::path trash_path_of(const Library& library, MediaId id) { return trash_folder(library) / id.to_string(); }

// A taken target becomes an error here, so a caller that gets past this line knows that the file
// has moved.
void move_file(const fs::path& from, const fs::path& to) {
  const std::string context = fmt::format("move {} to {}", display(from), display(to));
  in_context(context, [&] {
    if (!move_unless_taken(from, to)) throw qlm_base::FileError(context, EEXIST);
  });
}

// For the undo guards, which may run while another error is on its way and must not throw one of
// their own. False means that the file did not move, be it for a fault or a taken target.
bool try_move_file(const fs::path& from, const fs::path& to) noexcept {
  try {
    return move_unless_taken(from, to);
  } catch (const qlm_base::FileError&) {
    return false;
  }
}

// A folder that is already gone is no fault, since remove_all then has nothing to do.
void remove_folder(std::string_view verb, const fs::path& folder) {
  std::error_code fault;
  remove_all(folder, fault);
  if (fault)
    throw StoreError::io(fmt::format("{} {}", verb, display(folder)), qlm_base::os_error_text(fault.value()));
}

// Takes a record that cannot be read for none, so that listing and deleting get past it. restore
// reads the record directly and lets the error out.
std::optional<TrashRecord> readable_record(const fs::path& folder, MediaId id) {
  try {
    return read_trash_record(folder, id);
  } catch (const StoreError&) {
    return std::nullopt;
  }
}

// A folder for an item that is still catalogued is left from a trashing that stopped part-way, and
// may hold the only copy of the file.
void clear_earlier_attempt(const fs::path& folder, const fs::path& source) {
  if (!is_present(folder)) return;
  // The move has to come before the removal below, which would otherwise delete the only copy.
  if (const fs::path stranded = folder / trashed_file_name(source);
      is_present(stranded) && !is_present(source)) {
    create_folder(source.parent_path());
    move_file(stranded, source);
  }
  remove_folder("clear", folder);
}

// Judged by the nearest folder that exists, since folders made below it cannot be links.
bool lies_in_root(const Library& library, fs::path folder) {
  // Climbs until something exists, at the latest the file system root. For linked/new, where only
  // the link linked exists, canonical resolves the link, and its target outside the library yields
  // no hint.
  std::error_code unexaminable;
  while (!exists(folder, unexaminable) && folder.has_relative_path()) folder = folder.parent_path();
  const fs::path resolved = canonical(folder, unexaminable);
  // A folder that cannot be resolved counts as outside.
  return !unexaminable && try_path_hint(library, resolved);
}

// The same id or full hash is enough. Head and size decide only when at least one side has no full
// hash: two files that begin alike but have different full hashes are different items. A missing
// ?2 makes the second comparison NULL, which matches nothing.
bool is_catalogued(Db& db, const MediaItem& item) {
  return db
      .query(
          "SELECT 1 FROM media WHERE id = ?1 OR full_hash = ?2"
          " OR (head_hash = ?3 AND size = ?4 AND (?2 IS NULL OR full_hash IS NULL))",
          item.id, blob(item.ref.full_hash), blob(item.ref.head_hash), item.ref.size)
      .step();
}

std::vector<MediaId> trashed_ids(const Library& library) {
  const fs::path folder = trash_folder(library);
  const auto names = in_context("list " + display(folder), [&] {
    // The trash folder may not exist yet, which means an empty trash and not an error.
    return qlm_base::file_info(folder) ? qlm_base::list_directory(folder) : std::vector<std::string>();
  });
  std::vector<MediaId> ids;
  for (const std::string& name : names) {
    // Zero stands for a name that is no number, and the test below drops it.
    const MediaId id{qlm_base::parse_integer<std::uint64_t>(name, 16).value_or(0)};
    if (id && name.size() == id_digits) ids.push_back(id);
  }
  std::ranges::sort(ids);
  return ids;
}

}  // namespace

// Collects all that the row holds, writes it to the record, moves the file and then deletes the
// row. False only when there is no such row; a failure throws after the guard has put things back.
bool trash(const Library& library, Db& db, MediaId id) {
  const std::string context = fmt::format("trash media {}", id.value);
  if (!try_get(db, id)) return false;
  TrashRecord record{.row = get_listed(db, id), .tags = tags(db, id)};
  record.folder = in_context(context, [&] {
    // The condition on NULL gives a row without a folder no result at all, so the record then
    // names no folder.
    return db.query("SELECT folder_id FROM media WHERE id = ?1 AND folder_id IS NOT NULL", id)
        .value<HotFolderId>();
  });
  // Read while the row still exists, because it is needed after the row is gone.
  const optimize::Optimize copy = optimize::read(db, id);
  const fs::path source = path_of(library, record.row.item);
  const fs::path folder = trash_path_of(library, id);

  // Has to come before owns_file, since it may just have put the file back at the place that is
  // examined there.
  clear_earlier_attempt(folder, source);
  // Without ownership the record names no file: only the row goes to the trash and whatever lies
  // at source stays.
  if (owns_file(library, record.row.item)) record.file = trashed_file_name(source);
  create_folder(folder);
  bool moved = false;
  // Until the move has succeeded the file is still at source and the folder can go. After it, the
  // folder goes only if the file could be brought back, because otherwise it holds the only copy.
  ScopeGuard undo([&] {
    std::error_code ignored;
    if (!moved || try_move_file(folder / *record.file, source)) remove_all(folder, ignored);
  });
  write_trash_record(folder, record);
  if (record.file) move_file(source, folder / *record.file);
  moved = record.file.has_value();
  in_context(context, [&] { db.execute("DELETE FROM media WHERE id = ?1", id); });
  undo.dismiss();

  // Left to the end, so that a trashing that is undone keeps its optimized copy.
  optimize::remove_copy(library, copy);
  return true;
}

// Inserts the row and tags and moves the file inside one transaction, so a failure on the way
// leaves the item in the trash. Occupied means that another file has its place or that its content
// is catalogued already.
RestoreOutcome restore(const Library& library, Db& db, MediaId id) {
  const fs::path folder = trash_path_of(library, id);
  const auto record = read_trash_record(folder, id);
  if (!record) return RestoreOutcome::NotInTrash;
  const fs::path target = path_of(library, record->row.item);
  // An early answer without touching the database. A file that turns up later is still not
  // overwritten, since move_file refuses a taken target and the transaction is then rolled back. A
  // record without a file does not care what lies there.
  if (record->file && is_present(target)) return RestoreOutcome::Occupied;

  const bool restored = in_context(fmt::format("restore media {}", id.value), [&] {
    qlm_base::sqlite::Transaction transaction(db);
    if (is_catalogued(db, record->row.item)) return false;
    insert_row(db, record->row, record->folder);
    for (const std::string& tag : record->tags) {
      // A tag that the record lists twice does not stop the restore.
      db.execute("INSERT OR IGNORE INTO media_tags (media_id, tag) VALUES (?1, ?2)", id, tag);
    }
    if (record->file) {
      // A record may have come with the library from elsewhere, and a linked folder on the way
      // could lead the file out of the library.
      if (!lies_in_root(library, target.parent_path())) {
        throw StoreError::io("restore " + display(target), "its folder is not under the library root");
      }
      create_folder(target.parent_path());
      move_file(folder / *record->file, target);
    }
    // Set up only after the move, as a failed move leaves nothing to return. If the commit fails,
    // the file goes back to the trash while the row is rolled back.
    ScopeGuard move_back([&] {
      if (record->file) try_move_file(target, folder / *record->file);
    });
    transaction.commit();
    move_back.dismiss();
    return true;
  });
  if (!restored) return RestoreOutcome::Occupied;
  // Comes after the commit, because until then the record is needed for another try.
  remove_folder("remove", folder);
  return RestoreOutcome::Restored;
}

bool is_trashed(const Library& library, MediaId id) { return is_present(trash_path_of(library, id)); }

std::vector<TrashedMedia> trashed(const Library& library) {
  std::vector<TrashedMedia> listed;
  for (const MediaId id : trashed_ids(library)) {
    const auto record = readable_record(trash_path_of(library, id), id);
    // One unreadable record does not hide the other items; its folder stays and can still be
    // deleted.
    if (!record) continue;
    const MediaItem& item = record->row.item;
    // An item without a title is listed by the file name at the end of its hint.
    listed.push_back(
        {id, item.title.empty() ? fs::path(item.ref.path_hint).filename().native() : item.title, item.kind});
  }
  return listed;
}

bool delete_trashed(const Library& library, MediaId id) {
  const fs::path folder = trash_path_of(library, id);
  if (!is_present(folder)) return false;
  // Read before the folder goes, since only the record tells where the thumbnail is. If it cannot
  // be read, the folder is deleted all the same and no thumbnail is looked for.
  const auto record = readable_record(folder, id);
  remove_folder("remove", folder);
  if (const auto thumbnail = record ? thumbnail_of(library, record->row.item) : std::nullopt)
    delete_file(*thumbnail);
  return true;
}

std::uint64_t empty_trash(const Library& library) {
  // The counting does the deleting: each id is passed to delete_trashed once, and those that were
  // still there are counted. A folder that cannot be removed throws and leaves the ones after it
  // in place.
  return std::ranges::count_if(trashed_ids(library), [&](MediaId id) { return delete_trashed(library, id); });
}

// A trash folder whose row still exists marks a trashing that stopped before the DELETE, while an
// item that was trashed fully has no row and is passed over. Answers the ids whose folders were
// cleared.
std::vector<MediaId> put_back_unfinished_trashing(const Library& library, Db& db) {
  std::vector<MediaId> put_back;
  for (const MediaId id : trashed_ids(library)) {
    const auto row = try_get(db, id);
    if (!row || refuse_hint(row->ref.path_hint)) continue;
    const fs::path folder = trash_path_of(library, id);
    const fs::path source = path_of(library, *row);
    const fs::path stranded = folder / trashed_file_name(source);
    // A file at both places is left alone: neither can be known to be a copy of the other.
    if (is_present(stranded)) {
      if (is_present(source)) continue;
      create_folder(source.parent_path());
      move_file(stranded, source);
    }
    // Reached also when the folder holds no file, as after a stop before the move; then only the
    // folder is cleared, and the id is answered too.
    remove_folder("remove", folder);
    put_back.push_back(id);
  }
  return put_back;
}

}  // namespace qlm_store::media
