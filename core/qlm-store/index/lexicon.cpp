#include "core/qlm-store/index/lexicon.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/qlm-search/spelling.h"

namespace qlm_store::lexicon {
namespace {

using qlm_base::sqlite::Statement;
using qlm_search::WordSet;
// A word and the songs that it gained.
using Gain = std::pair<std::string_view, std::int64_t>;

// Many rows go in by one statement: starting a statement costs about as much as a few rows, and a
// new library adds a hundred thousand keys. The count of rows a statement takes is a power of two,
// so that a connection keeps only a few of these statements, whatever the number of words.
constexpr std::size_t most_rows_per_statement = 256;

// Each row binds two parameters, and the connection may allow fewer than the most we take.
std::size_t rows_for(Db& db, std::size_t left) {
  const int parameters = sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
  const std::size_t allowed = std::max<std::size_t>(static_cast<std::size_t>(std::max(parameters, 0)) / 2, 1);
  return std::bit_floor(std::min({left, most_rows_per_statement, allowed}));
}

std::string rows_of_values(std::size_t rows) {
  std::string values = "(?, ?)";
  for (std::size_t row = 1; row < rows; ++row) values += ", (?, ?)";
  return values;
}

// Sorted, because keys are scattered over the table and go in fastest in its own order.
void file_keys(Db& db, const std::vector<std::string_view>& words) {
  std::vector<WordSet> keys;
  keys.reserve(words.size());
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  for (const std::string_view word : words) {
    for (const std::string& key : keys.emplace_back(qlm_search::keys_for(word)))
      entries.emplace_back(key, word);
  }
  std::ranges::sort(entries);
  for (std::span left(entries); !left.empty();) {
    const std::size_t rows = rows_for(db, left.size());
    Statement insert =
        db.query("INSERT OR IGNORE INTO lexicon_deletions (key, word) VALUES " + rows_of_values(rows));
    for (const auto& [key, word] : left.first(rows)) insert.bind(key, word);
    insert.run();
    left = left.subspan(rows);
  }
}

// Counts up each word by its songs, and answers the words that are new to the lexicon. The words
// come in byte order, each once.
std::vector<std::string_view> count_up(Db& db, const std::vector<Gain>& words) {
  std::vector<std::string_view> new_words;
  for (std::span left(words); !left.empty();) {
    const std::size_t rows = rows_for(db, left.size());
    const auto batch = left.first(rows);
    Statement upsert =
        db.query("INSERT INTO lexicon (word, songs) VALUES " + rows_of_values(rows) +
                 " ON CONFLICT (word) DO UPDATE SET songs = songs + excluded.songs RETURNING word, songs");
    for (const auto& [word, songs] : batch) upsert.bind(word, songs);
    // The rows come back in no promised order. A word is new when its count is just what it gained.
    while (upsert.step()) {
      const std::string_view word = upsert.bytes(0);
      const auto counted = std::ranges::lower_bound(batch, word, {}, &Gain::first);
      if (counted != batch.end() && counted->first == word && counted->second == upsert.integer(1)) {
        new_words.push_back(counted->first);
      }
    }
    left = left.subspan(rows);
  }
  return new_words;
}

void forget_word(Db& db, std::string_view word) {
  db.execute("DELETE FROM lexicon WHERE word = ?1", word);
  db.execute("DELETE FROM lexicon_deletions WHERE word = ?1", word);
}

// True when no song holds the word any more.
bool count_down(Db& db, std::string_view word, std::int64_t songs) {
  const auto left =
      db.query("UPDATE lexicon SET songs = songs - ?2 WHERE word = ?1 RETURNING songs", word, songs)
          .value<std::int64_t>();
  return left && *left <= 0;
}

// Drops what is in only one of the two tables, so that whatever remains can be trusted.
void drop_unpaired_words(Db& db) {
  db.execute(
      "DELETE FROM lexicon WHERE NOT EXISTS"
      " (SELECT 1 FROM lexicon_deletions AS d WHERE d.key = lexicon.word AND d.word = lexicon.word)");
  db.execute(
      "DELETE FROM lexicon_deletions WHERE word IN"
      " (SELECT DISTINCT word FROM lexicon_deletions EXCEPT SELECT word FROM lexicon)");
}

}  // namespace

void Changes::forget_stored(Db& db, qlm_domain::SongId song) {
  in_context("read the text of a song", [&] {
    auto row =
        db.query("SELECT title, authors, first_line, lyrics, tags FROM songs_text WHERE song_id = ?1", song);
    if (row.step()) count_row(row, -1);
  });
}

void Changes::learn(const SongText& text) {
  count({text.title, text.authors, text.first_line, text.lyrics, text.tags}, 1);
}

void Changes::apply(Db& db) {
  std::vector<Gain> gained;
  for (auto& [word, tally] : by_word_) {
    const std::int64_t songs = std::exchange(tally.songs, 0);
    if (songs > 0) gained.emplace_back(word, songs);
    if (songs < 0 &&
        in_context("remove a word from the lexicon", [&] { return count_down(db, word, -songs); })) {
      in_context("forget a lexicon word", [&] { forget_word(db, word); });
    }
  }
  const auto new_words = in_context("add a word to the lexicon", [&] { return count_up(db, gained); });
  in_context("index a lexicon word", [&] { file_keys(db, new_words); });
}

void Changes::count_row(const Row& row, std::int64_t step) {
  count({row.bytes(0), row.bytes(1), row.bytes(2), row.bytes(3), row.bytes(4)}, step);
}

void Changes::count(std::initializer_list<std::string_view> columns, std::int64_t step) {
  ++texts_;
  for (std::string_view rest : columns) {
    while (!rest.empty()) {
      const auto end = std::ranges::find_if(rest, [](char c) { return c == ' ' || c == '\n'; });
      const std::string_view token(rest.begin(), end);
      for (Tally* tally : tallies_of(token)) {
        if (std::exchange(tally->last_text, texts_) != texts_) tally->songs += step;
      }
      rest.remove_prefix(std::min(token.size() + 1, rest.size()));
    }
  }
}

const std::vector<Changes::Tally*>& Changes::tallies_of(std::string_view token) {
  if (const auto known = by_token_.find(token); known != by_token_.end()) return known->second;
  std::vector<Tally*>& tallies = by_token_[std::string(token)];
  for (const std::string& word : qlm_search::words_of(token)) tallies.push_back(&by_word_[word]);
  return tallies;
}

// Writes only the difference between the text and the tables. Usually there is none, and emptying and
// refilling them would hold the write lock for most of a rescan.
void rebuild(Db& db) {
  in_context("rebuild the lexicon", [&] {
    qlm_base::sqlite::Transaction transaction(db);
    drop_unpaired_words(db);
    Changes changes;
    for (auto rows = db.query("SELECT title, authors, first_line, lyrics, tags FROM songs_text");
         rows.step();) {
      changes.count_row(rows, 1);
    }
    for (auto rows = db.query("SELECT word, songs FROM lexicon"); rows.step();) {
      changes.by_word_[rows.get<std::string>(0)].songs -= rows.integer(1);
    }
    changes.apply(db);
    transaction.commit();
  });
}

}  // namespace qlm_store::lexicon
