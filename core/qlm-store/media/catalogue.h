// The index's record of every picture, video and sound: one row for each content, wherever its file
// lies. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-store/events.h"
#include "core/qlm-store/hot_folders/sidecar.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/media/media_rows.h"

namespace qlm_store::media {

using qlm_domain::MediaId;
using qlm_domain::MediaItem;
using qlm_domain::MediaKind;
using qlm_domain::MediaRef;
using qlm_domain::MediaStatus;

// NotFound when the catalogue has no such row.
[[nodiscard]] MediaItem get(Db& db, MediaId id);
[[nodiscard]] std::optional<MediaItem> try_get(Db& db, MediaId id);
// The row with this content. A row known to have another full hash is another file.
[[nodiscard]] std::optional<MediaId> find(Db& db, const MediaRef& ref);
// In ascending order.
[[nodiscard]] std::vector<std::string> tags(Db& db, MediaId id);

struct PageQuery {
  // Empty admits every kind.
  std::vector<MediaKind> kinds;
  // Otherwise the oldest comes first.
  bool recently_added = false;
  std::uint32_t limit = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t offset = 0;
};

[[nodiscard]] std::vector<ListedMedia> list_page(Db& db, const PageQuery& query);

struct Catalogued {
  enum class As { Added, Present, Healed };

  MediaId id;
  As as = As::Added;

  bool operator==(const Catalogued&) const = default;
};

// Catalogues a file under the root where it stands; nothing when it is not media. `full_hash`, if
// known, tells the file from one that only begins the same.
std::optional<Catalogued> add(const Library& library, Db& db, const std::filesystem::path& file,
                              std::optional<HotFolderId> folder,
                              const std::optional<qlm_base::Digest>& full_hash = std::nullopt);
// Records a file that is known only by its identity, so that it can be relinked later.
MediaId add_missing(const Library& library, Db& db, const MediaRef& ref, MediaKind kind,
                    std::string_view title);
// A blank title shows the file's name again.
void set_media_title(Db& db, MediaId id, std::string_view title);
// Deletes the row, and then its file, thumbnail and optimized copy. False when there is no such row.
bool remove(const Library& library, Db& db, MediaId id);

// Writes a whole row. Throws SqliteError.
void insert_row(Db& db, const ListedMedia& row, std::optional<HotFolderId> folder);
// Whether what lies at the item's path is the library's to move or delete on the item's behalf.
[[nodiscard]] bool owns_file(const Library& library, const MediaItem& item);

// Tells of a change that has been committed; of none, nothing.
void announce(StoreEvents& events, std::span<const MediaId> ids);
inline void announce(StoreEvents& events, MediaId id) { announce(events, {&id, 1}); }

[[nodiscard]] inline qlm_base::sqlite::Blob blob(const qlm_base::Digest& hash) {
  return {qlm_base::as_bytes(hash)};
}
[[nodiscard]] inline std::optional<qlm_base::sqlite::Blob> blob(const std::optional<qlm_base::Digest>& hash) {
  return hash ? std::optional(blob(*hash)) : std::nullopt;
}

}  // namespace qlm_store::media
