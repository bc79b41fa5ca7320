#include "core/qlm-store/media/catalogue.h"

#include <fmt/format.h>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-store/media/classify.h"
#include "core/qlm-store/media/identity.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/probe/probe.h"
#include "core/qlm-store/media/trash/trash.h"
#include "core/qlm-store/media/video/optimize.h"

namespace qlm_store::media {
namespace {

namespace fs = std::filesystem;
using qlm_base::sqlite::Transaction;

std::int64_t stored(std::uint64_t count) { return qlm_base::saturating_cast<std::int64_t>(count); }

MediaId first_id(const Row& row) { return id_at<MediaId>(row, 0); }

// ",image,video,", or NULL for every kind.
std::optional<std::string> kinds_param(std::span<const MediaKind> kinds) {
  if (kinds.empty()) return std::nullopt;
  return fmt::format(",{},", qlm_base::join(kinds | std::views::transform(kind_column), ","));
}

// Documents name media by id, and only the index pairs ids with files. Taking the id from the content
// lets a rebuilt index, or a copy of the library on another computer, pair them the same way.
MediaId id_for(const Library& library, Db& db, const MediaRef& ref, std::string_view context) {
  MediaId id;
  for (const std::uint8_t byte : std::span(ref.head_hash).first<sizeof id.value>())
    id.value = id.value << 8 | byte;
  const bool is_free =
      id && !db.query("SELECT 1 FROM media WHERE id = ?1", id).step() && !is_trashed(library, id);
  return is_free ? id : MediaId{mint_nonzero(context)};
}

// Looks and inserts under one write lock, so two connections cannot both add the same content.
Catalogued insert_unless_found(const Library& library, Db& db, const MediaRef& identity, MediaItem item,
                               std::optional<HotFolderId> folder, std::string_view context) {
  return in_context(context, [&] {
    Transaction transaction(db);
    if (const auto found = find(db, identity)) return Catalogued{*found, Catalogued::As::Present};
    item.id = id_for(library, db, identity, context);
    insert_row(db, {item, qlm_base::unix_seconds()}, folder);
    transaction.commit();
    return Catalogued{item.id, Catalogued::As::Added};
  });
}

// With links followed, so a linked folder that lies elsewhere is not the library's.
bool root_holds(const Library& library, const fs::path& file) {
  std::error_code unresolved;
  const fs::path folder = canonical(file.parent_path(), unresolved);
  return !unresolved && try_path_hint(library, folder);
}

bool has_content_of(const fs::path& file, const MediaRef& ref) {
  try {
    return read_head(file).matches(ref);
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace

MediaItem get(Db& db, MediaId id) { return get_listed(db, id).item; }

std::optional<MediaItem> try_get(Db& db, MediaId id) {
  try {
    return get(db, id);
  } catch (const StoreError& error) {
    if (error.is_not_found()) return std::nullopt;
    throw;
  }
}

std::optional<MediaId> find(Db& db, const MediaRef& ref) {
  // One statement, so one snapshot: asked as two, a hash finished between them by the media upkeep
  // could hide the item from both, the first not yet seeing the full hash and the second no longer
  // seeing it missing. An exact full hash wins over a match by head and size.
  return in_context("find media", [&] {
    return db
        .query(
            "SELECT id FROM media WHERE (?1 IS NOT NULL AND full_hash = ?1)"
            " OR (head_hash = ?2 AND size = ?3 AND (?1 IS NULL OR full_hash IS NULL))"
            " ORDER BY (?1 IS NOT NULL AND full_hash IS ?1) DESC, added_at, id LIMIT 1",
            blob(ref.full_hash), blob(ref.head_hash), stored(ref.size))
        .first(first_id);
  });
}

std::vector<std::string> tags(Db& db, MediaId id) {
  return in_context(fmt::format("read tags of media {}", id.value), [&] {
    return db.query("SELECT tag FROM media_tags WHERE media_id = ?1 ORDER BY tag", id).values<std::string>();
  });
}

std::vector<ListedMedia> list_page(Db& db, const PageQuery& query) {
  const std::string select = fmt::format(
      "SELECT {} FROM media WHERE (?1 IS NULL OR instr(?1, ',' || kind || ',') > 0) ORDER BY {} LIMIT ?2 "
      "OFFSET ?3",
      listed_columns, query.recently_added ? "added_at DESC, id" : "added_at, id");
  return in_context("list media", [&] {
    return db.query(select, kinds_param(query.kinds), query.limit, query.offset).all(listed_from_row);
  });
}

std::optional<Catalogued> add(const Library& library, Db& db, const fs::path& file,
                              std::optional<HotFolderId> folder,
                              const std::optional<qlm_base::Digest>& full_hash) {
  std::string hint = path_hint(library, file);
  const FileHead head = read_head(file);
  const auto is = classify(head.bytes, file);
  if (!is) return std::nullopt;

  const MediaRef ref{.head_hash = head.hash(),
                     .size = head.size,
                     .path_hint = std::move(hint),
                     .mime = std::string(is->mime)};
  MediaRef identity = ref;
  identity.full_hash = full_hash;
  // Every start walks the hot folders, so a known file is the common case and is not measured again.
  if (const auto found = find(db, identity)) return Catalogued{*found, Catalogued::As::Present};

  const ProbeFacts facts = probe(is->kind, is->mime, file);
  return insert_unless_found(library, db, identity,
                             {.ref = ref,
                              .kind = is->kind,
                              .duration_ns = facts.duration_ns,
                              .dimensions = facts.dimensions,
                              .status = MediaStatus::HashPending},
                             folder, "catalogue a media file");
}

MediaId add_missing(const Library& library, Db& db, const MediaRef& ref, MediaKind kind,
                    std::string_view title) {
  constexpr std::string_view context = "record a media file to relink";
  if (const auto refusal = refuse_hint(ref.path_hint)) throw StoreError::io(context, *refusal);
  const MediaItem item{
      .ref = ref, .kind = kind, .status = MediaStatus::Missing, .title = std::string(qlm_base::trim(title))};
  return insert_unless_found(library, db, ref, item, std::nullopt, context).id;
}

void set_media_title(Db& db, MediaId id, std::string_view title) {
  const auto changed = in_context(fmt::format("set title on media {}", id.value), [&] {
    return db.execute("UPDATE media SET title = ?1 WHERE id = ?2", qlm_base::trim(title), id);
  });
  if (changed == 0) throw StoreError::not_found(fmt::format("media {}", id.value));
}

bool remove(const Library& library, Db& db, MediaId id) {
  const auto item = try_get(db, id);
  if (!item) return false;
  const optimize::Optimize record = optimize::read(db, id);
  in_context(fmt::format("remove media {}", id.value),
             [&] { db.execute("DELETE FROM media WHERE id = ?1", id); });

  if (owns_file(library, *item)) delete_file(path_of(library, *item));
  if (const auto thumbnail = thumbnail_of(library, *item)) delete_file(*thumbnail);
  optimize::remove_copy(library, record);
  return true;
}

void insert_row(Db& db, const ListedMedia& row, std::optional<HotFolderId> folder) {
  static const std::string insert = fmt::format(
      "INSERT INTO media ({}, folder_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
      " (SELECT id FROM hot_folders WHERE id = ?15))",
      listed_columns);
  const MediaItem& item = row.item;
  db.execute(insert, item.id, blob(item.ref.head_hash), blob(item.ref.full_hash), stored(item.ref.size),
             item.ref.path_hint, item.ref.mime, kind_column(item.kind), stored(item.duration_ns),
             item.dimensions.width, item.dimensions.height, item.thumbnail_path, status_column(item.status),
             item.title, row.added_at, folder);
}

bool owns_file(const Library& library, const MediaItem& item) {
  const fs::path file = path_of(library, item);
  if (refuse_hint(item.ref.path_hint) || !is_present(file) || !root_holds(library, file)) return false;
  // A missing item's old name may since have gone to another file.
  return item.status != MediaStatus::Missing || has_content_of(file, item.ref);
}

void announce(StoreEvents& events, std::span<const MediaId> ids) {
  std::vector<std::uint64_t> values;
  for (const MediaId id : ids) values.push_back(id.value);
  if (!values.empty()) events.library_changed(LibraryKind::Media, values);
}

}  // namespace qlm_store::media
