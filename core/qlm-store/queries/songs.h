// The song list and its tags, from the index alone. Used on the connection's thread. Failures throw
// StoreError.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-store/index/db.h"

namespace qlm_store::songs {

struct SongRow {
  qlm_domain::SongId id;
  std::string title;
  std::vector<std::string> authors;
  std::string first_line;
  std::vector<std::string> tags;
  // Absent when the song has never been live.
  std::optional<std::int64_t> last_used_at;
  std::int64_t updated_at = 0;
  // Absent until it is read from the document; empty when the song has none.
  std::optional<std::string> key;
};

enum class SongOrder { Title, RecentlyEdited, RecentlyUsed };

struct TagCount {
  std::string tag;
  std::uint32_t songs = 0;

  bool operator==(const TagCount&) const = default;
};

[[nodiscard]] std::vector<SongRow> list_rows(Db& db, SongOrder order, std::uint32_t limit,
                                             std::uint32_t offset);
// An id with no row is left out.
[[nodiscard]] std::map<qlm_domain::SongId, SongRow> rows_by_id(Db& db,
                                                               std::span<const qlm_domain::SongId> ids);
// In alphabetical order; tags that differ in case are separate neighbours.
[[nodiscard]] std::vector<TagCount> tag_counts(Db& db);
// Answers how many of the songs were in the index.
std::size_t mark_songs_used(Db& db, std::span<const qlm_domain::SongId> ids, std::int64_t at_unix_seconds);

}  // namespace qlm_store::songs
