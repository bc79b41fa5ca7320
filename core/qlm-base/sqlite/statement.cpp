/*
 * Binds values to a compiled SQLite statement, steps through its rows and reads their columns,
 * turning failures into `SqliteError`. Parameters are bound in order before the first step, and
 * columns are read after a step that returned true. A statement either owns its handle or borrows
 * it from the connection's cache, and its destructor finalizes or returns it accordingly. Column
 * readers refuse a value of the wrong stored type instead of letting SQLite convert it.
 */
#include "core/qlm-base/sqlite/statement.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <utility>

#include "core/qlm-base/text/utf8.h"

namespace qlm_base::sqlite {
namespace {

ErrorKind kind_of(int extended_code) {
  // The low byte of an extended code is its primary code: 517, a busy snapshot, masks to 5,
  // SQLITE_BUSY.
  switch (extended_code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorKind::busy;
    case SQLITE_CORRUPT:
    case SQLITE_MISMATCH:
    case SQLITE_NOTADB: return ErrorKind::corrupt;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY: return ErrorKind::io;
    default: return ErrorKind::internal;
  }
}

// SQLite binds NULL for a null pointer, which an empty view may hold.
const char* data_of(std::string_view bytes) { return bytes.empty() ? "" : bytes.data(); }

}  // namespace

SqliteError::SqliteError(int extended_code, const std::string& message)
    : Error(kind_of(extended_code), message), extended_code_(extended_code) {}

// SQLite keeps only the latest error of a connection, so this must run before another call on it.
SqliteError SqliteError::last_of(sqlite3* connection) {
  return {sqlite3_extended_errcode(connection), sqlite3_errmsg(connection)};
}

// The source is left with two null pointers, so its destructor finalizes null, which does nothing,
// and can't end the loan early.
Statement::Statement(Statement&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      on_loan_(std::exchange(other.on_loan_, nullptr)),
      bound_(other.bound_) {}

Statement::~Statement() {
  if (on_loan_ == nullptr) {
    sqlite3_finalize(handle_);
    return;
  }
  // Resetting ends a read that stopped midway and would otherwise hold its lock. Clearing the
  // bindings keeps old values from the next borrower. The reset may repeat an error that `step`
  // already threw, so its result is ignored.
  sqlite3_reset(handle_);
  sqlite3_clear_bindings(handle_);
  *on_loan_ = false;
}

bool Statement::step() {
  const int result = sqlite3_step(handle_);
  if (result == SQLITE_ROW) return true;
  // SQLITE_DONE is a normal end but differs from SQLITE_OK, so it must not reach `check`, which
  // would throw.
  if (result != SQLITE_DONE) check(result);
  return false;
}

void Statement::run() {
  while (step()) {
  }
}

bool Statement::is_null(int column) const { return sqlite3_column_type(handle_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const {
  // Without this test SQLite would turn text such as "abc" into 0. NULL is refused too, so a
  // nullable column needs `is_null` first.
  if (sqlite3_column_type(handle_, column) != SQLITE_INTEGER) refuse_column(column, "is not an integer");
  return sqlite3_column_int64(handle_, column);
}

double Statement::real(int column) const {
  const int type = sqlite3_column_type(handle_, column);
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) refuse_column(column, "is not a number");
  return sqlite3_column_double(handle_, column);
}

std::string_view Statement::bytes(int column) const {
  const int type = sqlite3_column_type(handle_, column);
  if (type != SQLITE_TEXT && type != SQLITE_BLOB) refuse_column(column, "is not text or a blob");
  // The view points into SQLite's memory and holds only until the next step, reset or finalize. An
  // empty blob gives a null pointer with size 0.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(handle_, column));
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(handle_, column))};
}

std::string Statement::text(int column) const {
  const std::string_view stored = bytes(column);
  return is_valid_utf8(stored) ? std::string(stored) : clean_utf8(stored);
}

// SQLite numbers parameters from 1, so the counter rises before each use. One value too many makes
// the bind fail, and `check` throws.
void Statement::bind_next(std::nullopt_t) { check(sqlite3_bind_null(handle_, ++bound_)); }

void Statement::bind_next(std::int64_t value) { check(sqlite3_bind_int64(handle_, ++bound_, value)); }

void Statement::bind_next(double value) { check(sqlite3_bind_double(handle_, ++bound_, value)); }

void Statement::bind_next(std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before the
  // statement runs.
  check(sqlite3_bind_text64(handle_, ++bound_, data_of(text), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bind_next(Blob blob) {
  check(sqlite3_bind_blob64(handle_, ++bound_, data_of(blob.bytes), blob.bytes.size(), SQLITE_TRANSIENT));
}

void Statement::check(int result) const {
  if (result != SQLITE_OK) throw SqliteError::last_of(sqlite3_db_handle(handle_));
}

void Statement::refuse_column(int column, std::string_view fault) const {
  const char* name = sqlite3_column_name(handle_, column);
  // The mismatch code passes through `kind_of`, so a refused column is reported as
  // `ErrorKind::corrupt`.
  throw SqliteError(SQLITE_MISMATCH, fmt::format("column {} {}", name != nullptr ? name : "?", fault));
}

}  // namespace qlm_base::sqlite
