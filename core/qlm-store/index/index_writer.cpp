/*
 * Writes and deletes index rows inside one savepoint, and backfills columns from the files.
 * Document rows reach SQLite at once, while song texts wait in a map until `commit` writes them in
 * large statements. As each text is written, the words of the stored one are counted down and
 * those of the new one up, and the net change then goes to the lexicon. Work that is not committed
 * is undone with the savepoint.
 */
#include "core/qlm-store/index/index_writer.h"

#include <fmt/format.h>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-store/document/codec.h"

namespace qlm_store {
namespace {

using qlm_base::to_hex16;
using qlm_base::sqlite::Statement;

// The full-text index gathers the trigrams it is handed in a hash in memory, and writes what it has
// gathered out as a new segment at the start of every statement and whenever the hash outgrows its
// size (a megabyte unless set). The segments it writes are merged as they pile up, and that merging
// was most of the cost of indexing a library. So many songs go in by as few statements as the
// statement's parameters allow, and a large batch is gathered in a larger hash, whose size is put
// back as it was, in the same transaction, once the songs are in.
constexpr std::size_t most_songs_per_statement = 4096;
constexpr std::size_t songs_for_a_larger_hash = 256;
constexpr std::int64_t larger_hash_bytes = std::int64_t{16} << 20;
// What the index uses when no size is stored.
constexpr std::int64_t usual_hash_bytes = std::int64_t{1} << 20;
// The song id and five text fields, each binding one parameter. It has to match the column list in
// `write_song_texts`, or the batch size would be worked out wrongly.
constexpr int text_columns = 6;

std::size_t songs_per_statement(Db& db) {
  // Passing -1 reads the limit without changing it. A limit of 999 gives 999 / 6 = 166 songs;
  // 32766 gives 5461, cut to 4096. The lower bound of 1 keeps the loop in `write_song_texts`
  // moving.
  const int parameters = sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
  return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parameters, 0)) / text_columns, 1,
                                 most_songs_per_statement);
}

// FTS5 takes its settings as inserts into the column named after the table, with the value in
// `rank`. The setting is stored in the database, so it outlasts this connection unless it is put
// back.
void set_hash_size(Db& db, std::int64_t bytes) {
  in_context("size the full-text index's hash",
             [&] { db.execute("INSERT INTO songs_fts (songs_fts, rank) VALUES ('hashsize', ?1)", bytes); });
}

std::int64_t hash_size(Db& db) {
  return in_context("read the full-text index's hash size", [&] {
    return db.query("SELECT v FROM songs_fts_config WHERE k = 'hashsize'")
        .value<std::int64_t>()
        .value_or(usual_hash_bytes);
  });
}

// A count of 3 gives "(?, ?, ?)".
std::string placeholders(std::size_t count) { return fmt::format("({})", fmt::join(std::vector(count, '?'), ", ")); }

// Inserts `rows` rows, replacing the other columns of any whose first column is already there.
std::string upsert_statement(std::string_view table, const std::vector<std::string_view>& columns, std::size_t rows) {
  std::vector<std::string> assignments;
  // The first column is the conflict key, so it is left out of the assignments. Columns that are
  // not listed at all keep their values in an existing row.
  for (const std::string_view column : std::span(columns).subspan(1)) {
    assignments.push_back(fmt::format("{0} = excluded.{0}", column));
  }
  return fmt::format("INSERT INTO {} ({}) VALUES {} ON CONFLICT ({}) DO UPDATE SET {}", table, fmt::join(columns, ", "),
                     fmt::join(std::vector(rows, placeholders(columns.size())), ", "), columns.front(),
                     fmt::join(assignments, ", "));
}

// `upsert_row` binds by position in this same order: id, name, extras, path, mtime, size,
// updated_at. Change both together.
std::vector<std::string_view> columns_of(DocKind kind) {
  const IndexLayout& layout = layout_of(kind);
  std::vector<std::string_view> columns{"id", layout.name_column};
  columns.insert(columns.end(), layout.extra_columns.begin(), layout.extra_columns.end());
  columns.insert(columns.end(), {"path", "mtime", "size", "updated_at"});
  return columns;
}

void bind_all(Statement& statement, const std::vector<SqlValue>& values) {
  for (const SqlValue& value : values) std::visit([&](const auto& held) { statement.bind(held); }, value);
}

// Gives nothing when the file cannot be read, or when the id inside it is zero or differs from the
// row's, so one document's values never land in another's row.
std::optional<IndexValues> values_in_file(DocKind kind, const std::filesystem::path& path, std::uint64_t id) {
  try {
    return with_document_type(kind, [&]<typename Document>() -> std::optional<IndexValues> {
      const auto stored = read_document<Document>(path);
      if (id == 0 || stored.payload().id() != id) return std::nullopt;
      return index_values(stored.payload());
    });
  } catch (const StoreError&) {
    return std::nullopt;
  }
}

}  // namespace

// Clamped to what a signed column can hold: a negative modification time becomes 0, and an
// oversized length becomes the largest 64-bit value.
FileStamp FileStamp::of(const qlm_base::FileInfo& file) {
  return {std::max<std::int64_t>(file.modified_seconds(), 0), qlm_base::saturating_cast<std::int64_t>(file.size)};
}

// `context_` is declared before `savepoint_`, so it is already set when opening the savepoint
// needs it to name a failure.
IndexWriter::IndexWriter(Db& db, std::string context)
    : db_(db),
      context_(std::move(context)),
      savepoint_(in_context(context_, [&] { return qlm_base::sqlite::Savepoint(db); })) {}

void IndexWriter::upsert_row(DocKind kind, std::uint64_t id, IndexValues values, FileStamp file) {
  const std::string_view table = info_of(kind).folder;
  in_context(fmt::format("index {} {}", table, to_hex16(id)), [&] {
    Statement upsert = db_.query(upsert_statement(table, columns_of(kind), 1), id, values.name);
    bind_all(upsert, values.extras);
    upsert.bind(relative_path(kind, id), file.mtime, file.size, qlm_base::unix_seconds()).run();
  });
  // Only queued here. If a batch brings the same song twice, the later text replaces the earlier
  // one before either is counted or written.
  if (values.text) song_texts_.insert_or_assign(static_cast<std::int64_t>(id), std::move(*values.text));
}

bool IndexWriter::delete_row(DocKind kind, std::uint64_t id) {
  const std::string_view table = info_of(kind).folder;
  const bool existed = in_context(fmt::format("delete {} {}", table, to_hex16(id)), [&] {
    return db_.execute(fmt::format("DELETE FROM {} WHERE id = ?1", table), id) > 0;
  });
  if (kind == DocKind::Song) {
    // A text still waiting has not been counted into the lexicon, so dropping it is enough. The
    // stored text has been counted, and `forget_stored` reads it from `songs_text`, so that call
    // must come before the DELETE.
    song_texts_.erase(static_cast<std::int64_t>(id));
    words_.forget_stored(db_, qlm_domain::SongId{id});
    in_context("forget the text of song " + to_hex16(id),
               [&] { db_.execute("DELETE FROM songs_text WHERE song_id = ?1", id); });
  }
  return existed;
}

// The order matters: writing the texts is what tallies their words, `apply` turns the tallies into
// lexicon rows, and the release comes last so that it covers both.
void IndexWriter::commit() {
  write_song_texts();
  words_.apply(db_);
  in_context(context_, [&] { savepoint_.release(); });
}

void IndexWriter::write_song_texts() {
  const std::vector<std::string_view> columns{"song_id", "title", "authors", "first_line", "lyrics", "tags"};
  // The size is looked up only for 256 songs or more, so a small save leaves the setting alone. A
  // stored 1 MiB is raised to 16 MiB and later restored; a size already at 16 MiB or above is
  // kept.
  const std::optional<std::int64_t> usual =
      song_texts_.size() >= songs_for_a_larger_hash ? std::optional(hash_size(db_)) : std::nullopt;
  if (usual && *usual < larger_hash_bytes) set_hash_size(db_, larger_hash_bytes);
  const std::size_t per_statement = songs_per_statement(db_);
  while (!song_texts_.empty()) {
    // With 10000 songs and 4096 per statement, the rounds take 4096, 4096 and 1808.
    const std::size_t count = std::min(song_texts_.size(), per_statement);
    const qlm_domain::SongId first{static_cast<std::uint64_t>(song_texts_.begin()->first)};
    in_context(fmt::format("index the text of song {}", first), [&] {
      Statement upsert = db_.query(upsert_statement("songs_text", columns, count));
      for (std::size_t bound = 0; bound < count; ++bound) {
        const auto song = song_texts_.extract(song_texts_.begin());
        const SongText& text = song.mapped();
        // The old text must be read before the upsert runs and overwrites it. A word found in both
        // texts gets -1 and +1, so it causes no lexicon write.
        words_.forget_stored(db_, qlm_domain::SongId{static_cast<std::uint64_t>(song.key())});
        words_.learn(text);
        upsert.bind(song.key(), text.title, text.authors, text.first_line, text.lyrics, text.tags);
      }
      upsert.run();
    });
  }
  if (usual && *usual < larger_hash_bytes) set_hash_size(db_, *usual);
}

void backfill_extras(Db& db, const std::filesystem::path& root, DocKind kind, std::string_view unread_column) {
  const std::string_view table = info_of(kind).folder;
  in_context(fmt::format("backfill {}", table), [&] {
    // The rows are gathered in full before any update, and with none to fill the function returns
    // without opening a transaction.
    const auto unread =
        db.query(fmt::format("SELECT id, path FROM {} WHERE {} IS NULL ORDER BY id", table, unread_column))
            .all([](const Row& row) { return std::pair(row.get<std::uint64_t>(0), row.text(1)); });
    if (unread.empty()) return;

    // For extra columns a and b this reads "SET a = ?, b = ? WHERE id = ?", so the extras are
    // bound in layout order and the id last.
    const std::string update =
        fmt::format("UPDATE {} SET {} = ? WHERE id = ?", table, fmt::join(layout_of(kind).extra_columns, " = ?, "));
    qlm_base::sqlite::Transaction transaction(db);
    for (const auto& [id, path] : unread) {
      const auto values = values_in_file(kind, root / path, id);
      if (!values) continue;
      Statement fill = db.query(update);
      bind_all(fill, values->extras);
      fill.bind(id).run();
    }
    transaction.commit();
  });
}

}  // namespace qlm_store
