#include "core/qlm-search/library_search.h"

#include <fmt/format.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <ranges>
#include <set>
#include <tuple>
#include <utility>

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

// No row has the id 0: one that does means the index is damaged.
SearchError bad_id() {
  return SearchError(ErrorKind::corrupt, fmt::format("the library index holds {} where an id belongs", 0));
}

template <typename Id>
Id id_of(const Statement& row) {
  if (const auto id = row.get<Id>(0)) return id;
  throw bad_id();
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

// A query of digits alone is also a CCLI song number: the songs whose number, read for its digits
// alone ("CCLI 22-025"), carries it, in title order.
std::vector<SongHit> search_ccli(Connection& index, std::string_view digits, std::uint32_t limit) {
  std::vector<SongHit> hits;
  auto rows = index.query("SELECT id, title, ccli FROM songs WHERE ccli IS NOT NULL ORDER BY title, path");
  while (hits.size() < limit && rows.step()) {
    std::string number;
    for (const char c : rows.text(2)) {
      if (c >= '0' && c <= '9') number += c;
    }
    if (number.contains(digits)) hits.push_back(SongHit{id_of<SongId>(rows), rows.text(1), rows.text(1)});
  }
  return hits;
}

bool all_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The ranking is SQLite's bm25 for the one phrase searched for, worked out in two halves so that it
// costs neither a second pass over the matches nor a statement for each. bm25 itself counts, at its
// first row, the rows that hold the phrase (a whole extra pass), and then looks up each row's size
// on its own. Here the count is the number of rows the pass yields, and the sizes come through a
// join. The arithmetic is bm25's own, step for step, so that scores and ties come out to the bit.
constexpr double k1 = 1.2;
constexpr double b = 0.75;

// How many tokens a row holds, from its entry in the size table: one varint for each column.
std::optional<int> row_size(sqlite3_value* sizes, int columns) {
  if (sqlite3_value_type(sizes) != SQLITE_BLOB) return std::nullopt;
  const auto* byte = static_cast<const unsigned char*>(sqlite3_value_blob(sizes));
  const auto* const end = byte + sqlite3_value_bytes(sizes);
  std::int64_t total = 0;
  for (int column = 0; column < columns; ++column) {
    std::int64_t size = 0;
    for (int length = 0;; ++length) {
      if (byte == end || length == 5) return std::nullopt;
      size = (size << 7) | (*byte & 0x7f);
      if ((*byte++ & 0x80) == 0) break;
    }
    total += size;
  }
  if (byte != end || !std::in_range<int>(total)) return std::nullopt;
  return static_cast<int>(total);
}

// The table's row count and mean row size, read once for each query: the module reads them afresh
// at every call.
struct Totals {
  sqlite3_int64 rows = 1;
  double average = 0;
};

const Totals* totals(const Fts5ExtensionApi* api, Fts5Context* fts, int& rc) {
  if (const auto* known = static_cast<const Totals*>(api->xGetAuxdata(fts, 0))) return known;
  sqlite3_int64 rows = 0;
  sqlite3_int64 tokens = 0;
  rc = api->xRowCount(fts, &rows);
  if (rc == SQLITE_OK) rc = api->xColumnTotalSize(fts, -1, &tokens);
  if (rc != SQLITE_OK) return nullptr;
  rows = std::max<sqlite3_int64>(rows, 1);
  auto read = std::make_unique<Totals>(
      Totals{.rows = rows, .average = static_cast<double>(tokens) / static_cast<double>(rows)});
  rc = api->xSetAuxdata(fts, read.get(), [](void* data) { delete static_cast<Totals*>(data); });
  return rc == SQLITE_OK ? read.release() : nullptr;
}

// song_phrase_weight(songs_fts, sizes, weight...): the row's share of the score, which the search
// multiplies by the phrase's rarity once the pass is over. Without a usable size entry it asks the
// table, as bm25 does.
void phrase_weight(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int count,
                   sqlite3_value** values) {
  int rc = SQLITE_OK;
  const Totals* table = totals(api, fts, rc);
  int instances = 0;
  if (rc == SQLITE_OK) rc = api->xInstCount(fts, &instances);
  double frequency = 0;
  for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
    int phrase = 0;
    int column = 0;
    int offset = 0;
    rc = api->xInst(fts, i, &phrase, &column, &offset);
    if (rc == SQLITE_OK) frequency += count > column + 1 ? sqlite3_value_double(values[column + 1]) : 1.0;
  }
  int size = 0;
  if (rc == SQLITE_OK) {
    const auto stored = count > 0 ? row_size(values[0], api->xColumnCount(fts)) : std::nullopt;
    if (stored) {
      size = *stored;
    } else {
      rc = api->xColumnSize(fts, -1, &size);
    }
  }
  if (rc != SQLITE_OK) {
    sqlite3_result_error_code(result, rc);
    return;
  }
  const auto length = static_cast<double>(size);
  sqlite3_result_double(result,
                        (frequency * (k1 + 1.0)) / (frequency + k1 * (1 - b + b * length / table->average)));
}

// song_row_count(songs_fts): how many rows the table holds (at least one, as bm25 counts).
void row_count(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int, sqlite3_value**) {
  int rc = SQLITE_OK;
  if (const Totals* table = totals(api, fts, rc)) {
    sqlite3_result_int64(result, table->rows);
  } else {
    sqlite3_result_error_code(result, rc);
  }
}

// bm25's rarity of a phrase that `hits` of the table's `rows` hold.
double rarity(std::int64_t rows, std::int64_t hits) {
  const double idf = std::log((rows - hits + 0.5) / (hits + 0.5));
  return idf <= 0.0 ? 1e-6 : idf;
}

// The ranking functions are registered once on each connection. The full-text module lets them go
// when the connection closes, and the connection leaves this list then. The list outlives every
// connection, so it is never destroyed.
struct Registered {
  std::mutex mutex;
  std::set<sqlite3*> connections;
};

Registered& registered() {
  static auto* const list = new Registered;
  return *list;
}

void register_ranking(Connection& index) {
  sqlite3* const db = index.handle();
  Registered& list = registered();
  const std::scoped_lock lock(list.mutex);
  if (list.connections.contains(db)) return;

  const auto check = [&](int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throw qlm_base::sqlite::SqliteError::last_of(db);
  };
  const auto check_module = [](int rc) {
    if (rc != SQLITE_OK) throw qlm_base::sqlite::SqliteError(rc, sqlite3_errstr(rc));
  };
  // The module hands out its interface only through a pointer bound to this statement.
  fts5_api* fts = nullptr;
  sqlite3_stmt* raw = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &raw, nullptr));
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, &sqlite3_finalize);
  check(sqlite3_bind_pointer(raw, 1, static_cast<void*>(&fts), "fts5_api_ptr", nullptr));
  check(sqlite3_step(raw));
  if (fts == nullptr || fts->iVersion < 2)
    throw qlm_base::sqlite::SqliteError(SQLITE_ERROR, "the full-text module is missing");

  check_module(fts->xCreateFunction(fts, "song_phrase_weight", nullptr, &phrase_weight, nullptr));
  check_module(fts->xCreateFunction(fts, "song_row_count", nullptr, &row_count, nullptr));
  // Never called: it is here for its release, which comes when the connection closes.
  const auto forget = [](void* connection) {
    const std::scoped_lock lock(registered().mutex);
    registered().connections.erase(static_cast<sqlite3*>(connection));
  };
  check_module(fts->xCreateFunction(fts, "song_ranking_registered", db, &row_count, forget));
  list.connections.insert(db);
}

struct Ranked {
  std::int64_t rowid = 0;
  double score = 0;
  std::string title;
};

// A title that begins with the text beats any other match. After that a match counts most in the
// title, then the first line, the authors, the tags and the lyrics; ties go by title, then by id.
std::vector<SongHit> rank(Connection& index, std::string_view text, const std::string& phrase,
                          std::uint32_t limit) {
  register_ranking(index);
  auto rows = index.query(
      "SELECT f.rowid, song_phrase_weight(songs_fts, d.sz, 10.0, 3.0, 6.0, 1.0, 2.0), song_row_count(songs_fts)"
      " FROM songs_fts AS f LEFT JOIN songs_fts_docsize AS d ON d.id = f.rowid WHERE songs_fts MATCH ?1",
      phrase);
  std::vector<Ranked> ranked;
  std::vector<double> weights;
  std::int64_t table_rows = 1;
  while (rows.step()) {
    ranked.push_back({.rowid = rows.integer(0)});
    weights.push_back(rows.real(1));
    table_rows = rows.integer(2);
  }
  if (ranked.empty()) return {};

  // One pass over the titles finds those that begin with the text, for less than a test at each match.
  std::vector<std::int64_t> prefixed =
      index.query("SELECT id FROM songs WHERE title LIKE ?1 ESCAPE '\\'", like_pattern(text, false))
          .values<std::int64_t>();
  std::ranges::sort(prefixed);
  const double idf = rarity(table_rows, static_cast<std::int64_t>(ranked.size()));
  for (std::size_t i = 0; i < ranked.size(); ++i)
    ranked[i].score = -1.0 * (0.0 + idf * weights[i]) -
                      (std::ranges::binary_search(prefixed, ranked[i].rowid) ? 1000000.0 : 0.0);

  // Only the songs that score no worse than the last place can make the list, and only they need
  // their titles read, to settle ties.
  if (ranked.size() > limit) {
    std::vector<double> scores(ranked.size());
    std::ranges::transform(ranked, scores.begin(), &Ranked::score);
    std::ranges::nth_element(scores, scores.begin() + (limit - 1));
    const double last_place = scores[limit - 1];
    std::erase_if(ranked, [&](const Ranked& song) { return song.score > last_place; });
  }
  const auto row_id = [](const Ranked& song) { return song.rowid; };
  auto titles = index.query(
      "SELECT song_id, title FROM songs_text WHERE song_id IN (SELECT value FROM json_each(?1))",
      fmt::format("[{}]", fmt::join(ranked | std::views::transform(row_id), ",")));
  std::ranges::sort(ranked, {}, &Ranked::rowid);
  std::vector<Ranked> titled;
  titled.reserve(ranked.size());
  while (titles.step()) {
    const auto song = std::ranges::lower_bound(ranked, titles.integer(0), {}, &Ranked::rowid);
    if (song == ranked.end() || song->rowid != titles.integer(0)) continue;
    song->title = titles.text(1);
    titled.push_back(std::move(*song));
  }
  const auto order = [](const Ranked& song) { return std::tie(song.score, song.title, song.rowid); };
  const auto first = titled.begin() + std::min<std::size_t>(limit, titled.size());
  std::ranges::partial_sort(titled, first, {}, order);
  titled.erase(first, titled.end());

  std::vector<SongHit> hits;
  hits.reserve(titled.size());
  for (Ranked& song : titled) {
    if (song.rowid == 0) throw bad_id();
    hits.push_back({.id = SongId{static_cast<std::uint64_t>(song.rowid)}, .title = std::move(song.title),
                    .score = song.score});
  }
  return hits;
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
    if (all_digits(text)) {
      if (auto numbered = search_ccli(index, text, limit); !numbered.empty()) return numbered;
    }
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
