// A SQLite connection that prepares each statement once, with its transactions and savepoints.
// One thread at a time: a holder that shares a connection guards it. Failures throw `SqliteError`.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/qlm-base/sqlite/statement.h"

namespace qlm_base::sqlite {

enum class OpenMode { read_only, read_write, create };

class Connection {
 public:
  // The path is always a file's name, never a URI.
  Connection(const std::filesystem::path& path, OpenMode mode);
  [[nodiscard]] static Connection in_memory();

  // The statement with `values` bound to its parameters. It must not outlive the connection.
  //   db.query("SELECT title FROM songs WHERE id = ?", id).value<std::string>()
  template <typename... Values>
  [[nodiscard]] Statement query(std::string_view sql, const Values&... values) {
    Statement statement = prepare(sql);
    statement.bind(values...);
    return statement;
  }

  // Runs one statement to its end, and answers how many rows it changed.
  template <typename... Values>
  std::int64_t execute(std::string_view sql, const Values&... values) {
    query(sql, values...).run();
    return changes();
  }

  // Runs several statements that take no parameters, without caching them.
  void execute_script(const std::string& sql);

  // How long a call waits for another connection's lock before it fails as busy.
  void set_busy_timeout(std::chrono::milliseconds timeout);

  [[nodiscard]] bool in_transaction() const;
  // For what this wrapper does not cover, such as custom functions.
  [[nodiscard]] sqlite3* handle() const { return handle_.get(); }

 private:
  struct Release {
    void operator()(sqlite3* connection) const;
    void operator()(sqlite3_stmt* statement) const;
  };
  struct Prepared {
    std::unique_ptr<sqlite3_stmt, Release> handle;
    bool on_loan = false;
  };

  Connection(const char* name, int flags);
  [[nodiscard]] Statement prepare(std::string_view sql);
  [[nodiscard]] std::int64_t changes() const;

  std::unique_ptr<sqlite3, Release> handle_;
  std::map<std::string, Prepared, std::less<>> prepared_;
};

// Rolls back unless it is committed.
class [[nodiscard]] Transaction {
 public:
  // An immediate transaction takes the write lock at once; a deferred one at its first write.
  enum class Mode { deferred, immediate };

  explicit Transaction(Connection& connection, Mode mode = Mode::immediate);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  void commit();

 private:
  Connection& connection_;
  bool committed_ = false;
};

// Makes several writes one, inside a transaction or outside any. Rolls back unless it is released.
class [[nodiscard]] Savepoint {
 public:
  explicit Savepoint(Connection& connection);
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  ~Savepoint();

  void release();

 private:
  Connection& connection_;
  bool outermost_;
  bool released_ = false;
};

}  // namespace qlm_base::sqlite
