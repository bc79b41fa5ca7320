// The one road by which document rows are written and removed. It keeps a song's row, its search
// text and the spelling lexicon in step: all of its changes are committed together, or none.
// Used on its connection's thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/qlm-base/files.h"
#include "core/qlm-store/index/columns.h"
#include "core/qlm-store/index/db.h"
#include "core/qlm-store/index/lexicon.h"

namespace qlm_store {

// What a rescan compares to tell whether a file has changed since it was indexed.
struct FileStamp {
  std::int64_t mtime = 0;
  std::int64_t size = 0;

  [[nodiscard]] static FileStamp of(const qlm_base::FileInfo& file);
  bool operator==(const FileStamp&) const = default;
};

class IndexWriter {
 public:
  // Takes the write lock, unless the caller's transaction holds it. `context` names the work in a
  // failure to begin or to commit.
  IndexWriter(Db& db, std::string context);

  // Columns that the document does not feed, such as a song's last use, keep their values.
  void upsert_row(DocKind kind, std::uint64_t id, IndexValues values, FileStamp file);
  // False when there was no such row.
  bool delete_row(DocKind kind, std::uint64_t id);
  void commit();

 private:
  void write_song_texts();

  Db& db_;
  std::string context_;
  qlm_base::sqlite::Savepoint savepoint_;
  // By stored id, the order in which the full-text index takes rows fastest.
  std::map<std::int64_t, SongText> song_texts_;
  lexicon::Changes words_;
};

// Fills the extra columns that a migration added, for the rows where `unread_column` is NULL. A row
// whose file cannot supply them is left for the next opening. No other column is touched, so an
// upgrade does not reorder the recently edited lists.
void backfill_extras(Db& db, const std::filesystem::path& root, DocKind kind, std::string_view unread_column);

}  // namespace qlm_store
