// The library's documents, by kind: `Docs<pb::SongDocument>::get(root, db, id)`.
//
// The file is the truth and its index row is derived from it, so every change writes the file first
// and the row second; a rescan mends what a failure between the two leaves. Listings read the index
// alone. Stateless, and used on the connection's thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-store/document/codec.h"
#include "core/qlm-store/index/columns.h"
#include "core/qlm-store/index/db.h"

namespace qlm_store {

template <typename Id>
struct IndexEntry {
  Id id;
  // A title or a name; for a passage, its range key.
  std::string name;
  // Relative to the library root.
  std::string path;
  std::int64_t mtime = 0;
  std::int64_t size = 0;
  std::int64_t updated_at = 0;
};

template <typename Document>
struct Trashed {
  typename DocTraits<Document>::Id id;
  Stored<Document> stored;
};

enum class RestoreOutcome { Restored, NotInTrash, Occupied };

// A document encoded and indexed in memory, to be written with others by `write_prepared`.
struct PreparedDocument {
  DocKind kind{};
  std::uint64_t id = 0;
  std::filesystem::path path;
  std::string bytes;
  IndexValues values;
};

// Writes the documents as one batch: every file is durable before any index row is written, and the
// rows go in one transaction. Many documents cost a few flushes rather than two each.
void write_prepared(Db& db, std::vector<PreparedDocument> documents);

template <typename Document>
class Docs {
 public:
  using Id = typename DocTraits<Document>::Id;
  using Path = std::filesystem::path;
  static constexpr DocKind kind = DocTraits<Document>::kind;

  [[nodiscard]] static Path path_of(const Path& root, Id id);
  [[nodiscard]] static Path trash_path_of(const Path& root, Id id);

  [[nodiscard]] static std::optional<IndexEntry<Id>> entry(Db& db, Id id);
  [[nodiscard]] static std::vector<IndexEntry<Id>> list(Db& db);
  // NotFound when the index has no row for it.
  [[nodiscard]] static Stored<Document> get(const Path& root, Db& db, Id id);

  // Writes the document as it is given (see `stamped`), under its payload's id.
  static Id upsert(const Path& root, Db& db, const Stored<Document>& stored);
  // The same, made ready for `write_prepared`; nothing is written yet.
  [[nodiscard]] static PreparedDocument prepare(const Path& root, const Stored<Document>& stored);
  // Deletes it for good. False when it had no row.
  static bool remove(const Path& root, Db& db, Id id);

  // The trash takes songs, shows and passages. False when there was neither a file nor a row.
  static bool trash(const Path& root, Db& db, Id id);
  static RestoreOutcome restore(const Path& root, Db& db, Id id);
  // Those that can be read, by stored id.
  [[nodiscard]] static std::vector<Trashed<Document>> trashed(const Path& root);
};

using Songs = Docs<pb::SongDocument>;
using Shows = Docs<pb::ShowDocument>;
using Playlists = Docs<pb::PlaylistDocument>;
using Themes = Docs<pb::ThemeDocument>;
using Passages = Docs<pb::PassageDocument>;
using Transitions = Docs<pb::TransitionDocument>;

}  // namespace qlm_store
