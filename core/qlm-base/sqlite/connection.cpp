#include "core/qlm-base/sqlite/connection.h"

#include <sqlite3.h>

#include <utility>

#include "core/qlm-base/saturating.h"

namespace qlm_base::sqlite {
namespace {

// Enough for every fixed statement; it stops statements built at run time from piling up.
constexpr std::size_t max_cached_statements = 256;

int flags_of(OpenMode mode) {
  switch (mode) {
    case OpenMode::read_only: return SQLITE_OPEN_READONLY;
    case OpenMode::read_write: return SQLITE_OPEN_READWRITE;
    case OpenMode::create: return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  }
  std::unreachable();
}

// A relative name could be taken for ":memory:" or a "file:" URI.
std::filesystem::path unambiguous(const std::filesystem::path& path) {
  return path.is_absolute() ? path : "." / path;
}

// Some failures make SQLite roll back by itself, and then there is nothing left to undo.
void undo(Connection& connection, const char* sql) noexcept {
  if (connection.in_transaction()) sqlite3_exec(connection.handle(), sql, nullptr, nullptr, nullptr);
}

}  // namespace

void Connection::Release::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

void Connection::Release::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Connection::Connection(const std::filesystem::path& path, OpenMode mode)
    : Connection(unambiguous(path).c_str(), flags_of(mode)) {}

Connection Connection::in_memory() { return {":memory:", flags_of(OpenMode::create)}; }

Connection::Connection(const char* name, int flags) {
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(name, &opened, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  handle_.reset(opened);
  if (result != SQLITE_OK) throw SqliteError::last_of(opened);
}

void Connection::execute_script(const std::string& sql) {
  if (sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw SqliteError::last_of(handle());
  }
}

void Connection::set_busy_timeout(std::chrono::milliseconds timeout) {
  sqlite3_busy_timeout(handle(), saturating_cast<int>(timeout.count()));
}


bool Connection::in_transaction() const { return sqlite3_get_autocommit(handle()) == 0; }

std::int64_t Connection::changes() const { return sqlite3_changes64(handle()); }

Statement Connection::prepare(std::string_view sql) {
  auto cached = prepared_.find(sql);
  const bool is_new = cached == prepared_.end();
  if (is_new || cached->second.on_loan) {
    sqlite3_stmt* compiled = nullptr;
    if (sqlite3_prepare_v2(handle(), sql.data(), saturating_cast<int>(sql.size()), &compiled, nullptr) !=
        SQLITE_OK) {
      throw SqliteError::last_of(handle());
    }
    if (!is_new || prepared_.size() >= max_cached_statements) return {compiled, nullptr};
    cached = prepared_.try_emplace(std::string(sql)).first;
    cached->second.handle.reset(compiled);
  }
  cached->second.on_loan = true;
  return {cached->second.handle.get(), &cached->second.on_loan};
}

Transaction::Transaction(Connection& connection, Mode mode) : connection_(connection) {
  connection.execute(mode == Mode::immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

Transaction::~Transaction() {
  if (!committed_) undo(connection_, "ROLLBACK");
}

void Transaction::commit() {
  connection_.execute("COMMIT");
  committed_ = true;
}

// Outside a transaction it takes the write lock first: a read that later turns into a write would
// fail at once, without waiting, if another connection had written in between.
Savepoint::Savepoint(Connection& connection)
    : connection_(connection), outermost_(!connection.in_transaction()) {
  connection.execute(outermost_ ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
}

Savepoint::~Savepoint() {
  if (!released_) undo(connection_, outermost_ ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested");
}

void Savepoint::release() {
  connection_.execute(outermost_ ? "COMMIT" : "RELEASE nested");
  released_ = true;
}

}  // namespace qlm_base::sqlite
