/*
 * Translates between rows of the media table and the domain's types. A statement selects
 * `listed_columns`, and `listed_from_row` picks the values out by their position in `Column`.
 * Malformed hashes and unknown kind or status texts are refused as Corrupt, whereas numbers out of
 * range are clamped.
 */
#include "core/qlm-store/media/media_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-domain/enum_names.h"

namespace qlm_store::media {
namespace {

using qlm_domain::MediaKind;
using qlm_domain::MediaStatus;

// These texts are what the index stores: changing one makes the rows that already hold it
// unreadable.
constexpr qlm_domain::EnumNames<MediaKind, MediaKind::Audio> kind_texts{{"image", "video", "audio"}};
constexpr qlm_domain::EnumNames<MediaStatus, MediaStatus::Missing> status_texts{
    {"ok", "hash_pending", "missing"}};

// In the order of `listed_columns`.
enum Column : int {
  // Positions count from 0, which puts `AddedAt` at 13. A column added to the middle of the list
  // needs its name at the same place here, or the later ones are read from the wrong column.
  Id,
  HeadHash,
  FullHash,
  Size,
  PathHint,
  Mime,
  Kind,
  Duration,
  Width,
  Height,
  Thumb,
  Status,
  Title,
  AddedAt
};

// The length is checked before the copy, as the array has room for exactly 32 bytes. `name` serves
// only the message.
std::array<std::uint8_t, 32> hash_at(const Row& row, Column column, std::string_view name) {
  const std::string_view bytes = row.bytes(column);
  std::array<std::uint8_t, 32> hash{};
  if (bytes.size() != hash.size()) {
    throw StoreError::corrupt(
        fmt::format("media {}: {} is {} bytes, not 32", row.get<std::uint64_t>(Id), name, bytes.size()));
  }
  std::ranges::copy(bytes, hash.begin());
  return hash;
}

// The index holds signed 64-bit integers. A negative one becomes 0, and a width of 5,000,000,000
// becomes 4,294,967,295 instead of wrapping round.
template <typename Unsigned>
Unsigned count_at(const Row& row, Column column) {
  return qlm_base::saturating_cast<Unsigned>(row.get<std::int64_t>(column));
}

}  // namespace

std::string_view kind_column(MediaKind kind) { return kind_texts.of(kind); }

std::string_view status_column(MediaStatus status) { return status_texts.of(status); }

MediaKind kind_from_column(std::string_view text) { return known_value(kind_texts, "media.kind", text); }

MediaStatus status_from_column(std::string_view text) {
  return known_value(status_texts, "media.status", text);
}

ListedMedia listed_from_row(const Row& row) {
  qlm_domain::MediaRef ref{.head_hash = hash_at(row, HeadHash, "head_hash"),
                           .size = count_at<std::uint64_t>(row, Size),
                           .path_hint = row.text(PathHint),
                           .mime = row.text(Mime)};
  // NULL means that the whole file has not been hashed yet. It must be tested first, since
  // `hash_at` accepts nothing but 32 bytes.
  if (!row.is_null(FullHash)) ref.full_hash = hash_at(row, FullHash, "full_hash");
  return {.item = {.id = id_at<qlm_domain::MediaId>(row, Id),
                   .ref = std::move(ref),
                   .kind = kind_from_column(row.text(Kind)),
                   .duration_ns = count_at<std::uint64_t>(row, Duration),
                   .dimensions = {count_at<std::uint32_t>(row, Width), count_at<std::uint32_t>(row, Height)},
                   .thumbnail_path = row.get<std::optional<std::string>>(Thumb),
                   .status = status_from_column(row.text(Status)),
                   .title = row.text(Title)},
          .added_at = row.get<std::int64_t>(AddedAt)};
}

ListedMedia get_listed(Db& db, qlm_domain::MediaId id) {
  // Formatted once, on the first call, and reused afterwards.
  static const std::string select = fmt::format("SELECT {} FROM media WHERE id = ?1", listed_columns);
  auto listed = in_context(fmt::format("read media {}", id.value),
                           [&] { return db.query(select, id).first(listed_from_row); });
  // Thrown outside `in_context`, so a missing row is told apart from a failure to read one.
  if (!listed) throw StoreError::not_found(fmt::format("media {}", id.value));
  return std::move(*listed);
}

}  // namespace qlm_store::media
