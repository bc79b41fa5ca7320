#include "core/qlm-search/library_search.h"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>

#include "core/qlm-base/format.h"
#include "core/qlm-base/sqlite/connection.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-search/spelling.h"

namespace qlm_search {
namespace {

using qlm_base::ErrorKind;
using qlm_base::sqlite::Connection;
using qlm_base::sqlite::Statement;
using qlm_domain::MediaKind;
using qlm_domain::SongId;

constexpr std::size_t trigram = 3;

// Runs a search on the trimmed text, if there is anything to ask.
template <typename Search>
std::invoke_result_t<Search, std::string_view> searching(std::string_view typed, std::uint32_t limit,
                                                         Search search) {
  const std::string_view text = qlm_base::trim(typed);
  // SQLite would end a pattern at a NUL, and no indexed text is found by one.
  if (limit == 0 || text.empty() || text.contains('\0')) return {};
  try {
    return search(text);
  } catch (const qlm_base::sqlite::SqliteError& error) {
    throw SearchError(error.kind(), fmt::format("the song search failed: {}", error.what()));
  }
}

// For LIKE with ESCAPE '\'.
std::string like_pattern(std::string_view text, bool leading_wildcard) {
  std::string pattern = leading_wildcard ? "%" : "";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + '%';
}

template <typename Id>
Id id_of(const Statement& row) {
  if (const auto id = row.get<Id>(0)) return id;
  throw SearchError(ErrorKind::corrupt, fmt::format("the library index holds {} where an id belongs", 0));
}

MediaKind media_kind_of(std::string_view column) {
  if (column == "image") return MediaKind::Image;
  if (column == "video") return MediaKind::Video;
  if (column == "audio") return MediaKind::Audio;
  throw SearchError(ErrorKind::corrupt, fmt::format("the media catalogue holds {} where a kind belongs",
                                                    qlm_base::quote(column)));
}

std::vector<SongHit> search_titles(Connection& index, std::string_view text, std::uint32_t limit) {
  return index
      .query("SELECT id, title FROM songs WHERE title LIKE ?1 ESCAPE '\\' ORDER BY title, path LIMIT ?2",
             like_pattern(text, true), limit)
      .all([](const Statement& row) { return SongHit{id_of<SongId>(row), row.text(1), row.text(1)}; });
}

// A title that begins with the text beats any other match. After that a match counts most in the
// title, then the first line, the authors, the tags and the lyrics. Reading a song's text row costs
// more than scoring it, so titles are fetched only for the songs that can make the list.
std::vector<SongHit> rank(Connection& index, std::string_view text, const std::string& phrase,
                          std::uint32_t limit) {
  return index
      .query(
          "WITH scored AS MATERIALIZED (SELECT rowid AS id, bm25(songs_fts, 10.0, 3.0, 6.0, 1.0, 2.0)"
          "  - 1000000.0 * (rowid IN (SELECT id FROM songs WHERE title LIKE ?2 ESCAPE '\\')) AS score"
          "  FROM songs_fts WHERE songs_fts MATCH ?1)"
          " SELECT id, title, score FROM scored CROSS JOIN songs_text ON song_id = id"
          " WHERE score <= (SELECT max(score) FROM (SELECT score FROM scored ORDER BY score LIMIT ?3))"
          " ORDER BY score, title, id LIMIT ?3",
          phrase, like_pattern(text, false), limit)
      .all([](const Statement& row) {
        return SongHit{.id = id_of<SongId>(row), .title = row.text(1), .score = row.real(2)};
      });
}

// A snippet costs far more than a rank, so only the songs that made the list get one.
void add_snippets(Connection& index, const std::string& phrase, std::vector<SongHit>& hits) {
  const auto row_id = [](const SongHit& hit) { return static_cast<std::int64_t>(hit.id.value); };
  auto rows = index.query(
      "SELECT rowid, snippet(songs_fts, -1, '', '', '…', 64) FROM songs_fts"
      " WHERE songs_fts MATCH ?1 AND +rowid IN (SELECT value FROM json_each(?2))",
      phrase, fmt::format("[{}]", fmt::join(hits | std::views::transform(row_id), ",")));
  while (rows.step()) {
    const auto hit = std::ranges::find(hits, rows.get<SongId>(0), &SongHit::id);
    if (hit != hits.end()) hit->snippet = rows.text(1);
  }
}

std::vector<SongHit> search_indexed(Connection& index, std::string_view text, std::uint32_t limit) {
  const std::string phrase = fmt::format("\"{}\"", qlm_base::replace_all(text, "\"", "\"\""));
  std::vector<SongHit> hits = rank(index, text, phrase, limit);
  if (!hits.empty()) add_snippets(index, phrase, hits);
  return hits;
}

}  // namespace

std::vector<SongHit> search_songs(Connection& index, std::string_view typed, std::uint32_t limit) {
  return searching(typed, limit, [&](std::string_view text) {
    if (qlm_base::count_characters(text) < trigram) return search_titles(index, text, limit);
    std::vector<SongHit> hits = search_indexed(index, text, limit);
    if (!hits.empty()) return hits;
    const auto corrected = correct_query(index, text);
    return corrected ? search_indexed(index, *corrected, limit) : hits;
  });
}

std::vector<MediaHit> search_media(Connection& index, std::string_view typed,
                                   std::span<const MediaKind> kinds, std::uint32_t limit) {
  return searching(typed, limit, [&](std::string_view text) {
    auto rows = index.query(
        "SELECT id, kind, path_hint FROM media WHERE path_hint LIKE ?1 ESCAPE '\\'"
        " OR id IN (SELECT media_id FROM media_tags WHERE tag LIKE ?1 ESCAPE '\\') ORDER BY path_hint, id",
        like_pattern(text, true));
    std::vector<MediaHit> hits;
    while (hits.size() < limit && rows.step()) {
      const MediaKind kind = media_kind_of(rows.bytes(1));
      if (!kinds.empty() && std::ranges::find(kinds, kind) == kinds.end()) continue;
      hits.push_back({id_of<qlm_domain::MediaId>(rows), kind, rows.text(2)});
    }
    return hits;
  });
}

}  // namespace qlm_search
