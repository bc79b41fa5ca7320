/*
 * Saves, reads, trashes and restores documents as files under a library root, and brings their
 * index rows into line through `IndexWriter`. File locations are worked out from kind and id, so a
 * live document and its trashed copy differ only by a leading `trash` folder. Getting a document
 * goes from id to row to file, whereas the trash has no rows and is listed from its folder. A save
 * computes the index values, writes the file, then stamps and commits the row.
 */
#include "core/qlm-store/index/docs.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/qlm-base/files.h"
#include "core/qlm-store/document/folder.h"
#include "core/qlm-store/index/index_writer.h"

namespace qlm_store {
namespace {

namespace fs = std::filesystem;
using qlm_base::display;

// The column order here is a contract with `read_entry`, which reads by position. Callers append
// their own WHERE or ORDER BY.
std::string select_entries(DocKind kind) {
  return fmt::format("SELECT id, {}, path, mtime, size, updated_at FROM {}", layout_of(kind).name_column,
                     info_of(kind).folder);
}

template <typename Id>
IndexEntry<Id> read_entry(const Row& row) {
  return {id_at<Id>(row, 0), row.text(1), row.text(2), row.integer(3), row.integer(4), row.integer(5)};
}

// Only a missing file is absence: any other failure to look must not pass for one.
bool file_exists(const fs::path& path) {
  return with_files([&] { return qlm_base::link_info(path).has_value(); });
}

// A rename changes two directories, so both are synced, the destination first: the new name is
// flushed before the loss of the old one. The target folder has to exist before the rename.
void move_file(const fs::path& from, const fs::path& to) {
  with_files([&] { qlm_base::make_directories(to.parent_path()); });
  in_context(fmt::format("move {} to {}", display(from), display(to)), [&] { qlm_base::rename_over(from, to); });
  qlm_base::sync_dir(to.parent_path());
  qlm_base::sync_dir(from.parent_path());
}

// The stamp is taken from the file at its final path, after it was written or moved there, so the
// row describes what is really on disk.
void index_file(Db& db, DocKind kind, std::uint64_t id, IndexValues values, const fs::path& path) {
  const auto file = in_context("stat " + display(path), [&] { return qlm_base::File::open(path).info(); });
  IndexWriter writer(db, fmt::format("index {} {}", info_of(kind).folder, qlm_base::to_hex16(id)));
  writer.upsert_row(kind, id, std::move(values), FileStamp::of(file));
  writer.commit();
}

bool delete_row(Db& db, DocKind kind, std::uint64_t id) {
  IndexWriter writer(db, fmt::format("delete {} {}", info_of(kind).folder, qlm_base::to_hex16(id)));
  const bool existed = writer.delete_row(kind, id);
  writer.commit();
  return existed;
}

}  // namespace

template <typename Document>
fs::path Docs<Document>::path_of(const Path& root, Id id) {
  return root / relative_path(kind, id.value);
}

// Under `trash` the layout and file names are those of the live tree, which is what lets `trashed`
// recover an id from a name.
template <typename Document>
fs::path Docs<Document>::trash_path_of(const Path& root, Id id) {
  return path_of(root / "trash", id);
}

template <typename Document>
auto Docs<Document>::entry(Db& db, Id id) -> std::optional<IndexEntry<Id>> {
  return in_context(fmt::format("read {} {}", info_of(kind).folder, id),
                    [&] { return db.query(select_entries(kind) + " WHERE id = ?1", id).first(read_entry<Id>); });
}

template <typename Document>
auto Docs<Document>::list(Db& db) -> std::vector<IndexEntry<Id>> {
  return in_context(fmt::format("list {}", info_of(kind).folder), [&] {
    return db.query(fmt::format("{} ORDER BY {}", select_entries(kind), layout_of(kind).list_order)).all(read_entry<Id>);
  });
}

template <typename Document>
Stored<Document> Docs<Document>::get(const Path& root, Db& db, Id id) {
  // The path comes from the row, not from `path_of`, so a document without a row is not found even
  // if its file exists.
  const auto row = entry(db, id);
  if (!row) throw StoreError::not_found(fmt::format("no {} with id {} in this library", info_of(kind).noun, id.value));
  return read_document<Document>(root / row->path);
}

template <typename Document>
auto Docs<Document>::upsert(const Path& root, Db& db, const Stored<Document>& stored) -> Id {
  const Id id{stored.payload().id()};
  // Zero is refused here because `id_at` treats a zero read from the index as damage.
  if (!id) throw StoreError::corrupt(fmt::format("a {} document with no id cannot be saved", info_of(kind).folder));
  // First, so that a document which cannot be indexed is not written either.
  IndexValues values = index_values(stored.payload());
  const Path path = path_of(root, id);
  with_files([&] { qlm_base::write_atomic(path, encode_document(stored)); });
  index_file(db, kind, id.value, std::move(values), path);
  return id;
}

template <typename Document>
PreparedDocument Docs<Document>::prepare(const Path& root, const Stored<Document>& stored) {
  const Id id{stored.payload().id()};
  if (!id) throw StoreError::corrupt(fmt::format("a {} document with no id cannot be saved", info_of(kind).folder));
  return {.kind = kind, .id = id.value, .path = path_of(root, id), .bytes = encode_document(stored),
          .values = index_values(stored.payload())};
}

void write_prepared(Db& db, std::vector<PreparedDocument> documents) {
  if (documents.empty()) return;
  std::vector<qlm_base::AtomicWrite> files;
  files.reserve(documents.size());
  for (PreparedDocument& document : documents) files.push_back({document.path, std::move(document.bytes)});
  with_files([&] { qlm_base::write_atomic_all(files); });
  files.clear();
  // One writer covers the batch: if a stat or an upsert throws, `commit` is not reached and no row
  // of the batch is kept, though the files are already in place.
  IndexWriter writer(db, fmt::format("index {} documents", documents.size()));
  for (PreparedDocument& document : documents) {
    const auto file = in_context("stat " + display(document.path), [&] { return qlm_base::File::open(document.path).info(); });
    writer.upsert_row(document.kind, document.id, std::move(document.values), FileStamp::of(file));
  }
  writer.commit();
}

template <typename Document>
bool Docs<Document>::remove(const Path& root, Db& db, Id id) {
  const Path path = path_of(root, id);
  in_context("delete " + display(path), [&] { qlm_base::remove_file(path); });
  return delete_row(db, kind, id.value);
}

template <typename Document>
bool Docs<Document>::trash(const Path& root, Db& db, Id id) {
  const Path live = path_of(root, id);
  // File and row are handled independently, so a row whose file has gone is still cleared away,
  // and a file that was not indexed can still be trashed.
  const bool has_file = file_exists(live);
  if (has_file) move_file(live, trash_path_of(root, id));
  const bool had_row = delete_row(db, kind, id.value);
  return has_file || had_row;
}

template <typename Document>
RestoreOutcome Docs<Document>::restore(const Path& root, Db& db, Id id) {
  const Path in_trash = trash_path_of(root, id);
  const Path live = path_of(root, id);
  if (!file_exists(in_trash)) return RestoreOutcome::NotInTrash;
  // Checked before the move, because the rename would replace a live document that has the same
  // id.
  if (file_exists(live)) return RestoreOutcome::Occupied;
  // Read and indexed while still in the trash: a document that cannot be decoded throws here and
  // stays where it was.
  IndexValues values = index_values(read_document<Document>(in_trash).payload());
  move_file(in_trash, live);
  index_file(db, kind, id.value, std::move(values), live);
  return RestoreOutcome::Restored;
}

template <typename Document>
std::vector<Trashed<Document>> Docs<Document>::trashed(const Path& root) {
  const Path folder = root / "trash" / info_of(kind).folder;
  std::vector<Trashed<Document>> found;
  for (const std::string& name : document_names_in(folder, kind)) {
    const auto id = id_of_file_name(kind, name);
    // A name that does not yield an id for this kind is passed over.
    if (!id) continue;
    try {
      found.push_back({Id{*id}, read_document<Document>(folder / name)});
    } catch (const StoreError&) {
      // What cannot be read cannot be offered for restoring.
    }
  }
  // Compared as signed, the way SQLite orders integers: an id with all 64 bits set counts as -1
  // and comes before id 1.
  std::ranges::sort(found, {}, [](const auto& one) { return static_cast<std::int64_t>(one.id.value); });
  return found;
}

// The member bodies are visible only here, so other sources link against these instantiations. A
// new document type needs its own line.
template class Docs<pb::SongDocument>;
template class Docs<pb::ShowDocument>;
template class Docs<pb::PlaylistDocument>;
template class Docs<pb::ThemeDocument>;
template class Docs<pb::PassageDocument>;
template class Docs<pb::TransitionDocument>;

}  // namespace qlm_store
