/*
 * Compares the files of one kind's folder with the rows of its index table and writes the
 * differences in one transaction. The walk lists the files with their size and time, the
 * examination decodes those whose stamp differs from their row, and the write looks at the changed
 * and missing ones again before it touches a row. Problems with single files become entries in the
 * report and do not stop the sweep, while failures of the index itself are thrown. The report's
 * root verdict must already be set, since it governs deletion.
 */
#include "core/qlm-store/rescan/sweep.h"

#include <fmt/core.h>

#include <cerrno>
#include <expected>
#include <map>
#include <set>
#include <utility>

#include "core/qlm-base/text/utf8.h"
#include "core/qlm-store/document/codec.h"
#include "core/qlm-store/document/folder.h"
#include "core/qlm-store/index/index_writer.h"

namespace qlm_store::rescan {
namespace {

namespace fs = std::filesystem;
using qlm_base::FileInfo;

struct Indexable {
  std::uint64_t id = 0;
  IndexValues values;
};

using Inspection = std::expected<Indexable, CorruptReason>;

// Turns the bytes into index values in two separate steps, so that a document that does not decode
// is told apart from one that decodes but cannot be indexed.
template <typename Document>
Inspection inspect_bytes(std::string_view bytes, const std::string& label, std::uint64_t named) {
  Stored<Document> stored;
  try {
    stored = decode_document<Document>(bytes, label);
  } catch (const StoreError& error) {
    if (error.variant() != StoreError::Variant::Version) return std::unexpected(Malformed{error.what()});
    // The error does not supply the version number here, so the header is parsed again for it.
    return std::unexpected(FromTheFuture{Header::parse(bytes, label).version, QLM_DOC_VERSION});
  }
  // A file named for id 7 that holds id 9 gives IdMismatch{7, 9}. Indexing it under either id
  // would leave the name and the row in disagreement.
  if (stored.payload().id() != named) return std::unexpected(IdMismatch{named, stored.payload().id()});
  try {
    return Indexable{named, index_values(stored.payload())};
  } catch (const StoreError& error) {
    return std::unexpected(NotIndexable{error.what()});
  }
}

Inspection inspect(DocKind kind, const fs::path& path) {
  const auto named = id_of_file_name(kind, path.filename().native());
  if (!named) return std::unexpected(NameIsNotAnId{});
  std::string bytes;
  try {
    bytes = read_document_bytes(path);
  } catch (const StoreError& error) {
    return std::unexpected(Unreadable{error.what()});
  }
  return with_document_type(kind, [&]<typename Document> {
    return inspect_bytes<Document>(bytes, qlm_base::display(path), *named);
  });
}

// Nothing when the file is certainly gone. When it cannot be examined, it is taken to be as it was.
std::optional<FileInfo> look_again(const fs::path& path, const FileInfo& as_it_was) {
  try {
    const auto info = qlm_base::file_info(path);
    // Something other than a regular file, such as a folder of the same name, counts as gone.
    return info && info->is_regular() ? info : std::nullopt;
  } catch (const qlm_base::FileError&) {
    return as_it_was;
  }
}

struct IndexedFile {
  std::uint64_t id = 0;
  FileStamp stamp;
};

// By relative path.
using IndexedFiles = std::map<std::string, IndexedFile>;

// Serves one sweep: `examine` for each file found, then `write` once, which moves the results out.
// Until `write` the database is only read, and the findings wait in memory.
class Sweep {
 public:
  // The rows are read last, as the query needs `db_` and `table_`. The members must stay declared
  // in this order, because that is the order in which they are initialised.
  Sweep(const fs::path& root, Db& db, DocKind kind, RescanReport& report)
      : root_(root),
        db_(db),
        kind_(kind),
        table_(info_of(kind).folder),
        report_(report),
        rows_(read_rows()) {}

  void examine(const Found& file) {
    std::string path = fmt::format("{}/{}", table_, file.name);
    if (is_indexed(path, file.info)) {
      ++report_.unchanged;
    } else {
      // The inspection is kept even when it failed, since the file may have been mended by the
      // time it is written.
      changed_files_.push_back({path, file.info, inspect(kind_, root_ / path)});
    }
    // A corrupt file counts as seen too, which is what keeps its old row from being dropped.
    seen_.insert(std::move(path));
  }

  std::vector<std::uint64_t> write() {
    IndexWriter writer(db_, fmt::format("rescan {}", table_));
    // Read again now that the writer is open, since saves may have changed the table during the
    // examination.
    rows_ = read_rows();
    for (ChangedFile& file : changed_files_) write_row(writer, file);
    for (const auto& [path, row] : rows_) {
      // A document saved after the walk has a row but was not seen, so the disk is asked before
      // the row goes. The empty info only stands for "cannot be examined", which also keeps the
      // row.
      if (!seen_.contains(path) && !look_again(root_ / path, {})) drop_row(writer, row);
    }
    writer.commit();
    return std::move(changed_ids_);
  }

 private:
  struct ChangedFile {
    std::string path;
    FileInfo info;
    Inspection inspection;
  };

  IndexedFiles read_rows() {
    return in_context(fmt::format("read {}", table_), [&] {
      IndexedFiles rows;
      for (auto row = db_.query(fmt::format("SELECT id, path, mtime, size FROM {}", table_)); row.step();) {
        rows[row.get<std::string>(1)] = {row.get<std::uint64_t>(0), {row.integer(2), row.integer(3)}};
      }
      return rows;
    });
  }

  bool is_indexed(const std::string& path, const FileInfo& info) const {
    const auto row = rows_.find(path);
    // Only the stamp of size and modification time is compared; a file that matches is not opened.
    return row != rows_.end() && row->second.stamp == FileStamp::of(info);
  }

  void write_row(IndexWriter& writer, ChangedFile& file) {
    const fs::path full_path = root_ / file.path;
    const auto info = look_again(full_path, file.info);
    if (!info) {
      // No longer seen, so the loop over the rows in `write` will treat its row as that of a
      // missing file.
      seen_.erase(file.path);
      return;
    }
    // The file changed after it was examined, so the earlier values, or the earlier error, no
    // longer describe it.
    if (*info != file.info) file.inspection = inspect(kind_, full_path);
    if (!file.inspection) {
      report_.corrupt.push_back({full_path, std::move(file.inspection.error())});
      return;
    }
    writer.upsert_row(kind_, file.inspection->id, std::move(file.inspection->values), FileStamp::of(*info));
    // Counted by path, not by id: a document that moved from one path to another is one added and,
    // for its old row, one removed.
    ++(rows_.contains(file.path) ? report_.updated : report_.added);
    written_ids_.insert(file.inspection->id);
    changed_ids_.push_back(file.inspection->id);
  }

  // A copy shares its index with the root that it was copied from, whose files may all be there.
  void drop_row(IndexWriter& writer, const IndexedFile& row) {
    // Counted before the checks below, so the count includes rows that are then kept or were
    // already rewritten.
    ++report_.removed;
    if (std::holds_alternative<Copied>(report_.root)) return;
    // A row of an old path whose id has just been written under its proper one.
    if (written_ids_.contains(row.id)) return;
    writer.delete_row(kind_, row.id);
    // A row with id zero is deleted like the others, but zero is not announced as a document's id.
    if (row.id != 0) changed_ids_.push_back(row.id);
  }

  const fs::path& root_;
  Db& db_;
  DocKind kind_;
  std::string_view table_;
  RescanReport& report_;
  IndexedFiles rows_;
  std::set<std::string> seen_;
  std::vector<ChangedFile> changed_files_;
  std::set<std::uint64_t> written_ids_;
  std::vector<std::uint64_t> changed_ids_;
};

// Nothing for what is not a file, or has gone since its folder was listed.
std::expected<std::optional<FileInfo>, CorruptReason> examine_entry(const fs::path& path) {
  try {
    const auto info = qlm_base::file_info(path);
    // Nothing is found through the path, yet the link itself is there. This is reported as
    // corrupt, unlike a file that has simply gone.
    const bool is_broken_link = !info && qlm_base::link_info(path);
    if (is_broken_link) return std::unexpected(Unreadable{qlm_base::os_error_text(ENOENT)});
    if (!info || !info->is_regular()) return std::nullopt;
    if (!qlm_base::is_valid_utf8(path.filename().native())) return std::unexpected(NameIsNotAnId{});
    return info;
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(Unreadable{error.reason()});
  }
}

}  // namespace

std::vector<Found> walk(const fs::path& root, DocKind kind, std::vector<CorruptFile>& corrupt) {
  const fs::path folder = root / info_of(kind).folder;
  std::vector<Found> files;
  for (std::string& name : document_names_in(folder, kind)) {
    const fs::path path = folder / name;
    // Three outcomes: an error is reported, an empty answer is passed over in silence, and a
    // file's info goes on the list.
    if (auto entry = examine_entry(path); !entry) {
      corrupt.push_back({path, std::move(entry.error())});
    } else if (*entry) {
      files.push_back({std::move(name), **entry});
    }
  }
  return files;
}

std::optional<std::vector<std::uint64_t>> sweep_kind(const fs::path& root, Db& db, DocKind kind,
                                                     const std::vector<Found>& files, RescanReport& report,
                                                     const std::function<bool()>& next_file) {
  Sweep sweep(root, db, kind, report);
  for (const Found& file : files) {
    // Cancelling leaves before `write`, so no row has changed, though `report` may already count
    // some unchanged files.
    if (!next_file()) return std::nullopt;
    sweep.examine(file);
  }
  return sweep.write();
}

}  // namespace qlm_store::rescan
