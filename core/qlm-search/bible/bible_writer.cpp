/*
 * Writes a complete translation file from metadata and verse texts: first the schema, then the
 * verses with their books and chapters, then the word index. Everything goes through one
 * transaction, committed at the end. The layout has to agree with what Bible reads and checks on
 * opening.
 */
#include "core/qlm-search/bible/bible_writer.h"

#include <fmt/format.h>

#include <vector>

#include "core/qlm-base/files.h"
#include "core/qlm-base/sqlite/connection.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/bible/postings.h"
#include "core/qlm-search/reference/books.h"
#include "core/qlm-search/tokens.h"

namespace qlm_search {
namespace {

using qlm_base::sqlite::Connection;

// The inserts below are positional and check_tables compares column names in order, so a column
// cannot be moved or added here alone.
constexpr const char* schema = R"sql(
  CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
  CREATE TABLE books (book INTEGER PRIMARY KEY, name TEXT NOT NULL);
  CREATE TABLE chapters (book INTEGER, chapter INTEGER, verse_count INTEGER NOT NULL,
                         PRIMARY KEY (book, chapter)) WITHOUT ROWID;
  CREATE TABLE verses (book INTEGER, chapter INTEGER, verse INTEGER, text TEXT NOT NULL,
                       PRIMARY KEY (book, chapter, verse)) WITHOUT ROWID;
  CREATE TABLE words (word TEXT PRIMARY KEY, verses INTEGER NOT NULL, postings BLOB NOT NULL);
)sql";

void write_verses(Connection& file, const VerseTexts& verses) {
  for (const auto& [key, text] : verses) {
    file.execute("INSERT OR IGNORE INTO books VALUES (?, ?)", key.book(), books::find(key.book())->name);
    // Each verse replaces its chapter's row, so the last one written sets the count. Verses 1, 2
    // and 4 leave a count of 4, though only three are stored.
    file.execute("INSERT OR REPLACE INTO chapters VALUES (?, ?, ?)", key.book(), key.chapter(), key.verse());
    file.execute("INSERT INTO verses VALUES (?, ?, ?, ?)", key.book(), key.chapter(), key.verse(), text);
  }
}

void write_index(Connection& file, const VerseTexts& verses) {
  std::map<std::string, std::vector<std::uint32_t>> keys_by_word;
  for (const auto& [key, text] : verses) {
    for (std::string& word : tokens::tokenize(text)) {
      auto& keys = keys_by_word[std::move(word)];
      // The tokens of a verse are handled together, so a word repeated in it finds that verse's
      // key at the back and is listed once. The list's size is thus the number of verses, not of
      // occurrences.
      if (keys.empty() || keys.back() != key.value()) keys.push_back(key.value());
    }
  }
  for (const auto& [word, keys] : keys_by_word) {
    file.execute("INSERT INTO words VALUES (?, ?, ?)", word, keys.size(),
                 qlm_base::sqlite::Blob{encode_postings(keys)});
  }
}

}  // namespace

void write_bible(const std::filesystem::path& path, const Meta& meta, const VerseTexts& verses) {
  // An existing file has to go first, since creating the tables a second time would fail.
  qlm_base::remove_file(path);
  Connection file(path, qlm_base::sqlite::OpenMode::create);
  qlm_base::sqlite::Transaction transaction(file);
  file.execute_script(fmt::format("PRAGMA user_version = {}; {}", bible_format_version, schema));
  for (const auto& [key, value] : meta) file.execute("INSERT INTO meta VALUES (?, ?)", key, value);
  write_verses(file, verses);
  write_index(file, verses);
  transaction.commit();
}

}  // namespace qlm_search
