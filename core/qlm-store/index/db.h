// A connection to a library's index database. One thread at a time: the dispatcher shares its
// connection as a `Guarded<Db>`; background work has its own, which a job worker keeps for media upkeep.
#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <filesystem>

#include "core/qlm-base/id.h"
#include "core/qlm-base/sqlite/connection.h"
#include "core/qlm-store/error.h"

namespace qlm_store {

// A statement, as the reader of its current row sees it.
using Row = qlm_base::sqlite::Statement;

// Its statements throw SqliteError: run them inside `in_context`.
class Db : public qlm_base::sqlite::Connection {
 public:
  // Opens or creates the file and migrates it to the newest schema. Throws StoreError.
  [[nodiscard]] static Db open(const std::filesystem::path& path);

 private:
  Db(const std::filesystem::path& path, qlm_base::sqlite::OpenMode mode) : Connection(path, mode) {}
};

template <typename Tag>
[[nodiscard]] qlm_base::Id<Tag> require_stored(qlm_base::Id<Tag> id) {
  if (!id) throw StoreError::corrupt(fmt::format("zero in a {} column", Tag::name));
  return id;
}

// An id column. Zero is never stored, so reading one means that the index is damaged.
template <typename Id>
[[nodiscard]] Id id_at(const Row& row, int column) {
  return require_stored(row.get<Id>(column));
}

}  // namespace qlm_store
