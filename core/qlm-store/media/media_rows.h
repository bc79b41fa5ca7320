// Reading the media catalogue's rows. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/qlm-domain/media.h"
#include "core/qlm-store/index/db.h"

namespace qlm_store::media {

struct ListedMedia {
  qlm_domain::MediaItem item;
  // Seconds since the Unix epoch.
  std::int64_t added_at = 0;
};

// What a statement must select for `listed_from_row`.
inline constexpr std::string_view listed_columns =
    "id, head_hash, full_hash, size, path_hint, mime, kind, duration_ns, width, height, thumb_path, "
    "status, title, added_at";

// The value that a column's text names, by an `EnumNames` table.
template <typename Names>
[[nodiscard]] auto known_value(const Names& names, std::string_view column, std::string_view text) {
  if (const auto value = names.find(text)) return *value;
  throw StoreError::corrupt(
      fmt::format("{} is {}, which is not one this build knows", column, qlm_base::quote(text)));
}

// The texts that the `kind` and `status` columns hold. Any other text is Corrupt.
[[nodiscard]] std::string_view kind_column(qlm_domain::MediaKind kind);
[[nodiscard]] std::string_view status_column(qlm_domain::MediaStatus status);
[[nodiscard]] qlm_domain::MediaKind kind_from_column(std::string_view text);
[[nodiscard]] qlm_domain::MediaStatus status_from_column(std::string_view text);

[[nodiscard]] ListedMedia listed_from_row(const Row& row);
// NotFound when the catalogue has no such row.
[[nodiscard]] ListedMedia get_listed(Db& db, qlm_domain::MediaId id);

}  // namespace qlm_store::media
