/*
 * Reads song summaries and tag counts from the index and stamps songs as used. list_rows and
 * rows_by_id share one SELECT and one row reader, and add only their own ending to the statement.
 * Tags come from the songs_text table, where they are kept as one text that split_search_tags
 * takes apart.
 */
#include "core/qlm-store/queries/songs.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <set>
#include <utility>

#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-store/index/columns.h"

namespace qlm_store::songs {
namespace {

using qlm_domain::SongId;

// read_song_row reads these columns by position, so the two must change together. The COALESCE
// calls give empty text for a song that has no songs_text row.
constexpr std::string_view select_summaries =
    "SELECT id, title, authors,"
    " COALESCE((SELECT first_line FROM songs_text WHERE song_id = songs.id), ''),"
    " COALESCE((SELECT tags FROM songs_text WHERE song_id = songs.id), ''),"
    " last_used_at, updated_at, key FROM songs";

// Each ends in the id, so that no two rows tie and paging shows every row once.
std::string_view order_by(SongOrder order) {
  switch (order) {
    case SongOrder::Title: return "title, id";
    case SongOrder::RecentlyEdited: return "updated_at DESC, id";
    // A song that was never used has a null time and comes at the end.
    case SongOrder::RecentlyUsed: return "last_used_at DESC NULLS LAST, id";
  }
  std::unreachable();
}

SongRow read_song_row(const Row& row) {
  using Authors = std::vector<std::string>;
  return {.id = id_at<SongId>(row, 0),
          .title = row.text(1),
          .authors = qlm_base::parse_json_as<Authors>(row.bytes(2)).value_or(Authors{}),
          .first_line = row.text(3),
          .tags = split_search_tags(row.text(4)),
          .last_used_at = row.get<std::optional<std::int64_t>>(5),
          .updated_at = row.integer(6),
          .key = row.is_null(7) ? std::nullopt : std::optional(row.text(7))};
}

}  // namespace

std::vector<SongRow> list_rows(Db& db, SongOrder order, std::uint32_t limit, std::uint32_t offset) {
  return in_context("list song rows", [&] {
    return db.query(fmt::format("{} ORDER BY {} LIMIT ?1 OFFSET ?2", select_summaries, order_by(order)), limit, offset)
        .all(read_song_row);
  });
}

// An id without a row is missing from the result, and one given twice appears once, so callers
// must look ids up and not count on the size.
std::map<SongId, SongRow> rows_by_id(Db& db, std::span<const SongId> ids) {
  std::map<SongId, SongRow> rows;
  if (ids.empty()) return rows;
  // One statement for the whole set, which comes as a JSON list of the ids as stored (by their
  // bit pattern, so half of them negative).
  std::vector<std::int64_t> stored;
  stored.reserve(ids.size());
  // An id of 2^64 - 1 becomes -1, so that id and 7 are sent as "[-1,7]" if given in that order.
  for (const SongId id : ids) stored.push_back(static_cast<std::int64_t>(id.value));
  in_context("read song rows", [&] {
    auto found = db.query(fmt::format("{} WHERE id IN (SELECT value FROM json_each(?1))", select_summaries),
                          fmt::format("[{}]", fmt::join(stored, ",")));
    while (found.step()) {
      SongRow row = read_song_row(found);
      const SongId id = row.id;
      rows.emplace(id, std::move(row));
    }
  });
  return rows;
}

std::vector<TagCount> tag_counts(Db& db) {
  // Keyed by the lower-case form and then the tag itself, which is the order wanted.
  std::map<std::pair<std::string, std::string>, std::uint32_t> counts;
  in_context("list tags", [&] {
    // The join leaves out text whose song has no row in songs.
    auto rows = db.query("SELECT songs_text.tags FROM songs_text JOIN songs ON songs.id = songs_text.song_id"
                         " WHERE songs_text.tags <> ''");
    while (rows.step()) {
      const auto tags = split_search_tags(rows.text(0));
      // The set counts a song once for a tag it carries twice. "Hymn" and "hymn" are counted apart
      // but stand next to each other, as they share the lower-case form.
      for (const std::string& tag : std::set(tags.begin(), tags.end())) ++counts[{qlm_base::to_lower(tag), tag}];
    }
  });
  std::vector<TagCount> ordered;
  for (const auto& [key, songs] : counts) ordered.push_back({key.second, songs});
  return ordered;
}

// Overwrites any earlier stamp, even one with a later time. Each id gets its own statement, so
// that an error names the song it concerns.
std::size_t mark_songs_used(Db& db, std::span<const SongId> ids, std::int64_t at_unix_seconds) {
  std::size_t stamped = 0;
  for (const SongId id : ids) {
    stamped += in_context(fmt::format("stamp song {} as used", id), [&] {
      return db.execute("UPDATE songs SET last_used_at = ?1 WHERE id = ?2", at_unix_seconds, id);
    });
  }
  return stamped;
}

}  // namespace qlm_store::songs
