/*
 * Opens a translation file, a read-only SQLite database, and answers queries for its passages,
 * chapters, books and indexed words. Opening checks the format version, then the table columns,
 * then the metadata, and last that the code matches the file name, so later reads can count on
 * that layout. Reads run inside querying, which turns SQLite errors into BibleError. Passages
 * build on the book and chapter lookups, and search hits on visit_verses, which finds texts by
 * packed verse key.
 */
#include "core/qlm-search/bible/bible.h"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>
#include <unordered_map>
#include <utility>

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_search {
namespace {

namespace fs = std::filesystem;
using qlm_base::quote;
using qlm_base::sqlite::Connection;
using qlm_base::sqlite::SqliteError;
using qlm_base::sqlite::Statement;
using qlm_domain::ScriptureRef;
using qlm_domain::VerseKey;
using Reason = BibleError::Reason;

// Runs reads of a translation, so that SQLite's failures leave as the reader's own.
template <typename Read>
auto querying(Read read) {
  // Only SqliteError is translated; a BibleError thrown inside read passes through with its own
  // reason. Rows are stepped inside read as well, because a query can fail at any row and not just
  // when it starts.
  try {
    return read();
  } catch (const SqliteError& error) {
    throw BibleError(Reason::Query, error.what());
  }
}

Connection connect(const fs::path& path) {
  try {
    Connection connection(path, qlm_base::sqlite::OpenMode::read_only);
    // SQLite reports 0 for a database whose user_version was never set, so such a file is refused
    // just like one from a newer format. Versions 1 and 2 pass.
    const auto version = connection.query("PRAGMA user_version").value<std::int64_t>().value_or(0);
    if (version < 1 || version > bible_format_version) {
      throw BibleError(
          Reason::Version, path,
          fmt::format("format version {}, and this build reads 1 to {}", version, bible_format_version));
    }
    return connection;
  } catch (const SqliteError& error) {
    throw BibleError(Reason::Open, path, error.what());
  }
}

std::string quoted_list(const std::vector<std::string>& names) {
  return fmt::format("[{}]", qlm_base::join(names | std::views::transform(quote), ", "));
}

void check_tables(const fs::path& path, Connection& connection) {
  const std::pair<std::string_view, std::vector<std::string>> tables[] = {
      {"meta", {"key", "value"}},
      {"books", {"book", "name"}},
      {"chapters", {"book", "chapter", "verse_count"}},
      {"verses", {"book", "chapter", "verse", "text"}}};
  for (const auto& [table, expected] : tables) {
    const auto found =
        connection.query("SELECT name FROM pragma_table_info(?1)", table).values<std::string>();
    if (found.empty()) throw BibleError(Reason::Invalid, path, fmt::format("no {} table", table));
    if (found != expected) {
      throw BibleError(
          Reason::Invalid, path,
          fmt::format("{} has columns {}, expected {}", table, quoted_list(found), quoted_list(expected)));
    }
  }
}

Meta read_meta(Connection& connection) {
  Meta meta;
  for (auto rows = connection.query("SELECT key, value FROM meta"); rows.step();) {
    meta[rows.text(0)] = rows.text(1);
  }
  return meta;
}

struct ChapterRow {
  std::uint8_t book = 0;
  std::uint16_t chapter = 0;
  std::uint16_t verse_count = 0;
};

// Reads the columns book, chapter, verse_count.
ChapterRow read_chapter(const fs::path& path, const Statement& row) {
  const auto book = row.integer(0);
  const auto chapter = row.integer(1);
  const auto count = row.integer(2);
  // Throws every time, so the narrowing reads in the return below are reached only with values
  // that fit. A book number of 256, for example, stops at the first check.
  const auto refuse = [&](const std::string& problem) { throw BibleError(Reason::Invalid, path, problem); };
  if (!std::in_range<std::uint8_t>(book)) refuse(fmt::format("chapters holds a book number of {}", book));
  if (!std::in_range<std::uint16_t>(chapter)) {
    refuse(fmt::format("chapters holds a chapter number of {}", chapter));
  }
  if (!std::in_range<std::uint16_t>(count)) {
    refuse(fmt::format("book {} chapter {} has a verse_count of {}", book, chapter, count));
  }
  return {row.get<std::uint8_t>(0), row.get<std::uint16_t>(1), row.get<std::uint16_t>(2)};
}

}  // namespace

std::optional<std::uint16_t> VerseCounts::verse_count(std::uint8_t book, std::uint16_t chapter) const {
  // An unknown chapter gives no value here, where Bible::verse_count throws.
  const auto found = counts.find({book, chapter});
  return found == counts.end() ? std::nullopt : std::optional(found->second);
}

// Private and called by open alone, after the file has passed its checks.
Bible::Bible(fs::path path, Translation translation, Connection connection)
    : path_(std::move(path)), translation_(std::move(translation)), connection_(std::move(connection)) {}

Bible Bible::open(const fs::path& path) {
  Connection connection = connect(path);
  Translation translation = querying([&] {
    check_tables(path, connection);
    return read_translation(path, read_meta(connection));
  });
  // A file named abc.qlmbible has to hold the code abc. A name that is not valid UTF-8 is replaced
  // by an empty one, so that its raw bytes are not compared or quoted in the message.
  const std::string stem = qlm_base::is_valid_utf8(path.stem().native()) ? path.stem().native() : "";
  if (stem != translation.code) {
    throw BibleError(
        Reason::CodeNotFileName, path,
        fmt::format("translation code {} is not the file name {}", quote(translation.code), quote(stem)));
  }
  return {path, std::move(translation), std::move(connection)};
}

qlm_domain::Passage Bible::get_passage(const ScriptureRef& reference) const {
  const auto& [code, book, chapter, from_verse, to_verse] = reference;
  if (code != translation_.code) throw BibleError::no_translation(code);
  if (to_verse < from_verse) {
    throw BibleError(Reason::BadRange,
                     fmt::format("verse range {}-{} ends before it starts", from_verse, to_verse));
  }
  // book_name throws for an unknown book, so it runs before verse_count, which would report the
  // same book as a missing chapter.
  qlm_domain::Passage passage{.reference = reference, .book_name = book_name(book)};
  const std::uint16_t count = verse_count(book, chapter);
  if (from_verse < 1 || from_verse > count) {
    throw BibleError(Reason::NoVerse, fmt::format("no verse {} in book {} chapter {}, which has {} verses",
                                                  from_verse, book, chapter, count));
  }
  // Only the end of a range is cut; its start must lie in the chapter. With 36 verses, 30-40
  // becomes 30-36, while 37-40 has been refused above. The passage carries the cut reference, not
  // the requested one.
  passage.reference.to_verse = std::min(to_verse, count);
  passage.verses = querying([&] {
    return connection_
        .query(
            "SELECT verse, text FROM verses"
            " WHERE book = ?1 AND chapter = ?2 AND verse BETWEEN ?3 AND ?4 ORDER BY verse",
            book, chapter, from_verse, passage.reference.to_verse)
        .all([&](const Statement& row) {
          return qlm_domain::Verse{
              .text = row.text(1), .chapter = chapter, .verse = row.get<std::uint16_t>(0)};
        });
  });
  return passage;
}

std::uint16_t Bible::verse_count(std::uint8_t book, std::uint16_t chapter) const {
  return querying([&] {
    auto rows = connection_.query(
        "SELECT book, chapter, verse_count FROM chapters WHERE book = ?1 AND chapter = ?2", book, chapter);
    if (rows.step()) return read_chapter(path_, rows).verse_count;
    throw BibleError(Reason::NoChapter,
                     fmt::format("book {} of this translation has no chapter {}", book, chapter));
  });
}

VerseCounts Bible::verse_counts() const {
  // The result holds no link to the connection, so it can be used after the lock on this Bible is
  // released.
  return querying([&] {
    VerseCounts all{.translation = translation_.code};
    for (auto rows = connection_.query("SELECT book, chapter, verse_count FROM chapters"); rows.step();) {
      const ChapterRow row = read_chapter(path_, rows);
      all.counts[{row.book, row.chapter}] = row.verse_count;
    }
    return all;
  });
}

std::optional<ScriptureRef> Bible::adjacent_chapter(std::uint8_t book, std::uint16_t chapter,
                                                    bool forward) const {
  // Row values compare by book first and chapter second, so the step crosses into the next book
  // when one runs out: from (43, 21) it can reach (44, 1). Going back needs the descending order,
  // or LIMIT 1 would pick the first chapter of the file. The starting chapter need not exist
  // itself.
  const std::string_view sql =
      forward ? "SELECT book, chapter, verse_count FROM chapters WHERE (book, chapter) > (?1, ?2)"
                " ORDER BY book, chapter LIMIT 1"
              : "SELECT book, chapter, verse_count FROM chapters WHERE (book, chapter) < (?1, ?2)"
                " ORDER BY book DESC, chapter DESC LIMIT 1";
  return querying([&] {
    return connection_.query(sql, book, chapter).first([&](const Statement& row) {
      const ChapterRow found = read_chapter(path_, row);
      return ScriptureRef{translation_.code, found.book, found.chapter, 1, found.verse_count};
    });
  });
}

std::vector<BookName> Bible::books() const {
  return querying([&] {
    return connection_.query("SELECT book, name FROM books ORDER BY book").all([&](const Statement& row) {
      if (!std::in_range<std::uint8_t>(row.integer(0))) {
        throw BibleError(Reason::Invalid, path_, fmt::format("a book numbered {}", row.integer(0)));
      }
      return BookName{row.get<std::uint8_t>(0), row.text(1)};
    });
  });
}

std::string Bible::book_name(std::uint8_t book) const {
  return querying([&] {
    auto rows = connection_.query("SELECT name FROM books WHERE book = ?1", book);
    if (rows.step()) return rows.text(0);
    throw BibleError(Reason::NoBook, fmt::format("no book {} in this translation", book));
  });
}

std::vector<VerseHit> Bible::verses_at(std::span<const VerseKey> keys) const {
  if (keys.empty()) return {};
  // visit_verses keeps no order and skips keys without a verse, so the texts are gathered by key
  // first and the hits are then built by walking the keys. A key given twice yields two hits.
  std::unordered_map<std::uint32_t, std::string> texts;
  visit_verses(keys,
               [&](std::uint32_t key, std::string_view text) { texts[key] = qlm_base::clean_utf8(text); });
  const std::vector<BookName> names = books();

  std::vector<VerseHit> hits;
  for (const VerseKey key : keys) {
    const auto text = texts.find(key.value());
    const auto book = std::ranges::find(names, key.book(), &BookName::book);
    // A missing text or book name means that the index and the tables disagree, so the whole call
    // fails instead of returning fewer hits than keys.
    if (text == texts.end() || book == names.end()) {
      throw BibleError(Reason::Invalid, path_,
                       fmt::format("the search index names book {} chapter {} verse {}, which this "
                                   "translation has no verse for",
                                   key.book(), key.chapter(), key.verse()));
    }
    hits.push_back({key, book->name, text->second});
  }
  return hits;
}

bool Bible::has_index() const {
  // indexed_word reads the words table and fails with Reason::Query where there is none, so this
  // has to be asked first.
  return querying([&] {
    return connection_.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'words'").step();
  });
}

std::optional<IndexedWord> Bible::indexed_word(std::string_view word) const {
  return querying([&] {
    return connection_.query("SELECT verses, postings FROM words WHERE word = ?1", word)
        .first([](const Statement& row) { return IndexedWord{row.integer(0), row.get<std::string>(1)}; });
  });
}

void Bible::visit_verses(std::span<const VerseKey> keys,
                         const std::function<void(std::uint32_t, std::string_view)>& visit) const {
  // The keys travel as one JSON array in a single parameter. The SQL text is then the same for any
  // number of keys, and the statement cache can reuse it.
  const std::string list =
      fmt::format("[{}]", fmt::join(keys | std::views::transform(&VerseKey::value), ","));
  querying([&] {
    // Unpacks the key: verse in the low eight bits, chapter in the next eight, book above them.
    // Book 43, chapter 3, verse 16 is 2818832, which the shifts split back into 43, 3 and 16. The
    // visitor must copy any text it keeps, since the view is meant for that one call.
    auto rows = connection_.query(
        "SELECT k.value, v.text FROM json_each(?1) AS k JOIN verses v ON v.book = (k.value >> 16)"
        " AND v.chapter = ((k.value >> 8) & 255) AND v.verse = (k.value & 255)",
        list);
    while (rows.step()) visit(rows.get<std::uint32_t>(0), rows.bytes(1));
  });
}

}  // namespace qlm_search
