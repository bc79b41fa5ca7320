#include "core/qlm-search/library_search.h"

#include <fmt/format.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ranges>
#include <tuple>
#include <utility>

#include "core/qlm-base/format.h"
#include "core/qlm-base/sqlite/connection.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-search/song_snippet.h"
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

constexpr int column_count = 5;
using ColumnSizes = std::array<int, column_count>;

// How many tokens each column of a row holds, from its entry in the size table: one varint for each
// column.
std::optional<ColumnSizes> column_sizes(sqlite3_value* sizes) {
  if (sqlite3_value_type(sizes) != SQLITE_BLOB) return std::nullopt;
  const auto* byte = static_cast<const unsigned char*>(sqlite3_value_blob(sizes));
  const auto* const end = byte + sqlite3_value_bytes(sizes);
  ColumnSizes columns{};
  for (int& column : columns) {
    std::int64_t size = 0;
    for (int length = 0;; ++length) {
      if (byte == end || length == 5) return std::nullopt;
      size = (size << 7) | (*byte & 0x7f);
      if ((*byte++ & 0x80) == 0) break;
    }
    if (!std::in_range<int>(size)) return std::nullopt;
    column = static_cast<int>(size);
  }
  if (byte != end) return std::nullopt;
  return columns;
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

// bm25's rarity of a phrase that `hits` of the table's `rows` hold.
double rarity(std::int64_t rows, std::int64_t hits) {
  const double idf = std::log((rows - hits + 0.5) / (hits + 0.5));
  return idf <= 0.0 ? 1e-6 : idf;
}

// One song that holds the phrase, as the pass found it: its share of the score, which the search
// multiplies by the phrase's rarity once the pass is over, and where the phrase stands in it.
struct Match {
  std::int64_t rowid = 0;
  double weight = 0;
  ColumnSizes sizes{};
  // Into the pass's places.
  std::size_t first_place = 0;
  std::size_t place_count = 0;
};

// What one query's pass over the matches gathers.
struct Pass {
  std::vector<Match> matches;
  std::vector<PhrasePlace> places;
  std::int64_t table_rows = 1;
  int phrase_tokens = 0;
};

// What the index had been through when a search was made: the commits of every other connection,
// and this connection's own writes, whether committed or not.
struct IndexState {
  std::int64_t others = 0;
  std::int64_t own = 0;
  bool operator==(const IndexState&) const = default;
};

IndexState state_of(Connection& index) {
  return {.others = index.query("PRAGMA data_version").value<std::int64_t>().value_or(0),
          .own = sqlite3_total_changes64(index.handle())};
}

// A space typed between two words asks for the text before it again, since the text is trimmed, so
// the last answer is kept for as long as nothing in the index changes.
struct LastSearch {
  std::string text;
  std::uint32_t limit = 0;
  IndexState state;
  std::vector<SongHit> hits;
};

// The pass of the query in progress on a connection, which its ranking function reaches through the
// function's user data.
struct RankingSlot {
  Pass* pass = nullptr;
  std::optional<LastSearch> last;
};

// Reads the row into the pass: `values` are the row's size entry and then the column weights.
// Without a usable size entry it asks the table, as bm25 does.
int read_match(const Fts5ExtensionApi* api, Fts5Context* fts, const Totals& table, int count,
               sqlite3_value** values, Pass& pass) {
  Match match{.rowid = api->xRowid(fts), .first_place = pass.places.size()};
  std::array<double, column_count> weights{};
  for (std::size_t column = 0; column < weights.size(); ++column)
    weights[column] = std::cmp_greater(count, column + 1) ? sqlite3_value_double(values[column + 1]) : 1.0;
  // The query is one phrase, so its places, read straight from its position list, are the row's
  // instances in the order the module lists them, and the weights are added up in bm25's order.
  // Asking for the instances would first copy them all into an array of the module's.
  Fts5PhraseIter places;
  int column = 0;
  int offset = 0;
  int rc = api->xPhraseFirst(fts, 0, &places, &column, &offset);
  double frequency = 0;
  for (; rc == SQLITE_OK && column >= 0; api->xPhraseNext(fts, &places, &column, &offset)) {
    if (column >= column_count) return SQLITE_CORRUPT_VTAB;
    frequency += weights[static_cast<std::size_t>(column)];
    pass.places.push_back({.column = column, .token = offset});
  }
  if (rc != SQLITE_OK) return rc;
  match.place_count = pass.places.size() - match.first_place;
  if (const auto stored = count > 0 ? column_sizes(values[0]) : std::nullopt;
      stored && api->xColumnCount(fts) == column_count) {
    match.sizes = *stored;
  } else {
    for (int column = 0; rc == SQLITE_OK && column < column_count; ++column)
      rc = api->xColumnSize(fts, column, &match.sizes[static_cast<std::size_t>(column)]);
    if (rc != SQLITE_OK) return rc;
  }
  int size = 0;
  for (const int column : match.sizes) size += column;
  const auto length = static_cast<double>(size);
  match.weight = (frequency * (k1 + 1.0)) / (frequency + k1 * (1 - b + b * length / table.average));
  pass.matches.push_back(match);
  return SQLITE_OK;
}

// song_match(songs_fts, sizes, weight...): reads the row into the pass in progress.
void read_match_function(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int count,
                         sqlite3_value** values) {
  Pass* const pass = static_cast<RankingSlot*>(api->xUserData(fts))->pass;
  if (pass == nullptr) {
    sqlite3_result_error(result, "song_match is only for the song search", -1);
    return;
  }
  int rc = SQLITE_OK;
  const Totals* table = totals(api, fts, rc);
  if (rc == SQLITE_OK) rc = read_match(api, fts, *table, count, values, *pass);
  if (rc != SQLITE_OK) {
    sqlite3_result_error_code(result, rc);
    return;
  }
  pass->table_rows = table->rows;
  pass->phrase_tokens = api->xPhraseSize(fts, 0);
  sqlite3_result_null(result);
}

// The ranking function is registered once on each connection. The full-text module lets it go
// when the connection closes, and the connection leaves this list then. The list outlives every
// connection, so it is never destroyed.
struct Registered {
  std::mutex mutex;
  std::map<sqlite3*, RankingSlot*> connections;
};

Registered& registered() {
  static auto* const list = new Registered;
  return *list;
}

RankingSlot& register_ranking(Connection& index) {
  sqlite3* const db = index.handle();
  Registered& list = registered();
  const std::scoped_lock lock(list.mutex);
  if (const auto known = list.connections.find(db); known != list.connections.end()) return *known->second;

  const auto check = [&](int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
      throw qlm_base::sqlite::SqliteError::last_of(db);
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

  auto slot = std::make_unique<RankingSlot>();
  // The module releases the slot, and the connection leaves the list, when the connection closes.
  const auto release = [](void* data) {
    auto* const slot = static_cast<RankingSlot*>(data);
    {
      const std::scoped_lock lock(registered().mutex);
      std::erase_if(registered().connections, [&](const auto& known) { return known.second == slot; });
    }
    delete slot;
  };
  check_module(fts->xCreateFunction(fts, "song_match", slot.get(), &read_match_function, release));
  return *list.connections.emplace(db, slot.release()).first->second;
}

// Makes the slot's pass the given one for as long as it lives.
class RankingIn {
 public:
  RankingIn(RankingSlot& slot, Pass& pass) : slot_(slot) { slot_.pass = &pass; }
  RankingIn(const RankingIn&) = delete;
  RankingIn& operator=(const RankingIn&) = delete;
  ~RankingIn() { slot_.pass = nullptr; }

 private:
  RankingSlot& slot_;
};

struct Ranked {
  std::int64_t rowid = 0;
  double score = 0;
  std::string title;
  const Match* match = nullptr;
  std::optional<std::string> snippet;
};

constexpr std::string_view ellipsis = "…";
constexpr int snippet_tokens = 64;

// The hits' snippets, from their stored text and the places the pass found.
void make_snippets(Connection& index, const Pass& pass, std::vector<Ranked>& hits) {
  const auto row_id = [](const Ranked& song) { return song.rowid; };
  auto rows = index.query(
      "SELECT song_id, title, authors, first_line, lyrics, tags FROM songs_text"
      " WHERE song_id IN (SELECT value FROM json_each(?1))",
      fmt::format("[{}]", fmt::join(hits | std::views::transform(row_id), ",")));
  while (rows.step()) {
    const auto hit = std::ranges::find(hits, rows.integer(0), &Ranked::rowid);
    if (hit == hits.end()) continue;
    std::array<std::string_view, column_count> columns;
    for (std::size_t column = 0; column < columns.size(); ++column)
      columns[column] = rows.bytes(static_cast<int>(column) + 1);
    const Match& match = *hit->match;
    hit->snippet = trigram_snippet(columns, match.sizes,
                                   std::span(pass.places).subspan(match.first_place, match.place_count),
                                   pass.phrase_tokens, snippet_tokens, ellipsis);
  }
}

// The snippets that the text could not give, from the index itself: a row whose stored text does
// not split into as many trigrams as the index counted.
void add_index_snippets(Connection& index, const std::string& phrase, std::vector<Ranked>& hits) {
  std::vector<std::int64_t> missing;
  for (const Ranked& hit : hits) {
    if (!hit.snippet) missing.push_back(hit.rowid);
  }
  if (missing.empty()) return;
  auto rows = index.query(
      "SELECT rowid, snippet(songs_fts, -1, '', '', '…', 64) FROM songs_fts"
      " WHERE songs_fts MATCH ?1 AND +rowid IN (SELECT value FROM json_each(?2))",
      phrase, fmt::format("[{}]", fmt::join(missing, ",")));
  while (rows.step()) {
    const auto hit = std::ranges::find(hits, rows.integer(0), &Ranked::rowid);
    if (hit != hits.end()) hit->snippet = rows.text(1);
  }
}

// A title that begins with the text beats any other match. After that a match counts most in the
// title, then the first line, the authors, the tags and the lyrics; ties go by title, then by id.
// One pass over the matches gathers their weights and the phrase's places; the shown hits' snippets
// are then made from their text, rather than by asking the index to find the phrase again.
std::vector<SongHit> search_ranked(Connection& index, std::string_view text, const std::string& phrase,
                                   std::uint32_t limit) {
  RankingSlot& slot = register_ranking(index);
  Pass pass;
  {
    const RankingIn ranking(slot, pass);
    index
        .query(
            "SELECT song_match(songs_fts, d.sz, 10.0, 3.0, 6.0, 1.0, 2.0)"
            " FROM songs_fts AS f LEFT JOIN songs_fts_docsize AS d ON d.id = f.rowid"
            " WHERE songs_fts MATCH ?1",
            phrase)
        .run();
  }
  if (pass.matches.empty()) return {};

  // A title that begins with the text holds the phrase at its first trigram, so only the matches
  // with the phrase there need their titles compared.
  std::vector<std::int64_t> opening;
  for (const Match& match : pass.matches) {
    const auto places = std::span(pass.places).subspan(match.first_place, match.place_count);
    if (std::ranges::any_of(places,
                            [](const PhrasePlace& place) { return place.column == 0 && place.token == 0; }))
      opening.push_back(match.rowid);
  }
  std::vector<std::int64_t> prefixed;
  if (!opening.empty()) {
    prefixed = index
                   .query(
                       "SELECT song_id FROM songs_text WHERE song_id IN (SELECT value FROM json_each(?1))"
                       " AND title LIKE ?2 ESCAPE '\\'",
                       fmt::format("[{}]", fmt::join(opening, ",")), like_pattern(text, false))
                   .values<std::int64_t>();
    std::ranges::sort(prefixed);
  }
  const double idf = rarity(pass.table_rows, static_cast<std::int64_t>(pass.matches.size()));
  std::vector<Ranked> ranked;
  ranked.reserve(pass.matches.size());
  for (const Match& match : pass.matches) {
    const double boost = std::ranges::binary_search(prefixed, match.rowid) ? 1000000.0 : 0.0;
    ranked.push_back(
        {.rowid = match.rowid, .score = -1.0 * (0.0 + idf * match.weight) - boost, .match = &match});
  }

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
  auto titles =
      index.query("SELECT song_id, title FROM songs_text WHERE song_id IN (SELECT value FROM json_each(?1))",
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
  make_snippets(index, pass, titled);
  add_index_snippets(index, phrase, titled);

  std::vector<SongHit> hits;
  hits.reserve(titled.size());
  for (Ranked& song : titled) {
    if (song.rowid == 0) throw bad_id();
    hits.push_back({.id = SongId{static_cast<std::uint64_t>(song.rowid)},
                    .title = std::move(song.title),
                    .snippet = std::move(song.snippet).value_or(""),
                    .score = song.score});
  }
  return hits;
}

std::vector<SongHit> search_indexed(Connection& index, std::string_view text, std::uint32_t limit) {
  const std::string phrase = fmt::format("\"{}\"", qlm_base::replace_all(text, "\"", "\"\""));
  return search_ranked(index, text, phrase, limit);
}

}  // namespace

namespace {

std::vector<SongHit> search_afresh(Connection& index, std::string_view text, std::uint32_t limit) {
  if (all_digits(text)) {
    if (auto numbered = search_ccli(index, text, limit); !numbered.empty()) return numbered;
  }
  if (qlm_base::count_characters(text) < trigram) return search_titles(index, text, limit);
  std::vector<SongHit> hits = search_indexed(index, text, limit);
  if (!hits.empty()) return hits;
  const auto corrected = correct_query(index, text);
  return corrected ? search_indexed(index, *corrected, limit) : hits;
}

}  // namespace

std::vector<SongHit> search_songs(Connection& index, std::string_view typed, std::uint32_t limit) {
  return searching(typed, limit, [&](std::string_view text) {
    std::optional<LastSearch>& last = register_ranking(index).last;
    // Read before the search, so that a commit made while it runs is a change the next one sees.
    const IndexState state = state_of(index);
    if (last && last->text == text && last->limit == limit && last->state == state) return last->hits;
    last.reset();
    std::vector<SongHit> hits = search_afresh(index, text, limit);
    last = LastSearch{.text = std::string(text), .limit = limit, .state = state, .hits = hits};
    return hits;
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
