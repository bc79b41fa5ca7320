// A prepared SQLite statement on loan from its connection. Used by the connection's thread.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/qlm-base/error.h"
#include "core/qlm-base/id.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qlm_base::sqlite {

// SQLite's own message and result code. Its kind is busy, corrupt, io or internal.
class SqliteError : public Error {
 public:
  SqliteError(int extended_code, const std::string& message);

  // The error that the connection's last call left.
  [[nodiscard]] static SqliteError last_of(sqlite3* connection);

  [[nodiscard]] int code() const { return extended_code_ & 0xFF; }
  [[nodiscard]] int extended_code() const { return extended_code_; }

 private:
  int extended_code_;
};

// Marks bytes to be bound as a blob rather than as text.
struct Blob {
  std::string_view bytes;
};

class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  // Binds the values to the next parameters, copying them. Unsigned 64-bit numbers and ids are
  // stored by bit pattern; an empty optional is NULL.
  template <typename... Values>
  Statement& bind(const Values&... values) {
    (bind_next(values), ...);
    return *this;
  }

  // Moves to the next row. False when there is none.
  [[nodiscard]] bool step();
  // Steps to the end.
  void run();

  // A column of the current row as an integer, bool, id, floating-point number, `std::string`
  // (text or blob), or an optional of one of those. A value of another type or out of
  // range is damage, and throws.
  template <typename T>
  [[nodiscard]] T get(int column) const {
    if constexpr (requires(T t) { t.has_value(); }) {
      if (is_null(column)) return std::nullopt;
      return get<typename T::value_type>(column);
    } else if constexpr (std::same_as<T, bool> || std::same_as<T, std::uint64_t>) {
      return static_cast<T>(integer(column));
    } else if constexpr (std::integral<T>) {
      const std::int64_t value = integer(column);
      if (!std::in_range<T>(value)) refuse_column(column, "is out of range");
      return static_cast<T>(value);
    } else if constexpr (std::floating_point<T>) {
      return static_cast<T>(real(column));
    } else if constexpr (std::same_as<T, std::string>) {
      return std::string(bytes(column));
    } else {
      return T{get<std::uint64_t>(column)};
    }
  }

  [[nodiscard]] bool is_null(int column) const;
  [[nodiscard]] std::int64_t integer(int column) const;
  [[nodiscard]] double real(int column) const;
  // Text or blob, valid until the next step.
  [[nodiscard]] std::string_view bytes(int column) const;
  // Text, cleaned to valid UTF-8.
  [[nodiscard]] std::string text(int column) const;

  // What `read(const Statement&)` makes of each remaining row.
  template <typename Read>
  [[nodiscard]] auto all(Read read) {
    std::vector<std::invoke_result_t<Read&, const Statement&>> rows;
    while (step()) rows.push_back(read(*this));
    return rows;
  }

  // What `read` makes of the next row, if there is one.
  template <typename Read>
  [[nodiscard]] auto first(Read read) -> std::optional<std::invoke_result_t<Read&, const Statement&>> {
    if (!step()) return std::nullopt;
    return read(*this);
  }

  // The first column of every remaining row, or of the next one.
  template <typename T>
  [[nodiscard]] std::vector<T> values() {
    return all([](const Statement& row) { return row.get<T>(0); });
  }
  template <typename T>
  [[nodiscard]] std::optional<T> value() {
    return first([](const Statement& row) { return row.get<T>(0); });
  }

 private:
  friend class Connection;

  // `on_loan` is the cache's flag for this handle; without one the handle is ours to finalize.
  Statement(sqlite3_stmt* handle, bool* on_loan) : handle_(handle), on_loan_(on_loan) {}

  void bind_next(std::nullopt_t);
  void bind_next(std::int64_t value);
  void bind_next(double value);
  void bind_next(std::string_view text);
  void bind_next(Blob blob);
  void bind_next(std::integral auto value) { bind_next(static_cast<std::int64_t>(value)); }
  template <typename Tag>
  void bind_next(Id<Tag> id) {
    bind_next(id.value);
  }
  template <typename T>
  void bind_next(const std::optional<T>& value) {
    value ? bind_next(*value) : bind_next(std::nullopt);
  }
  void check(int result) const;
  [[noreturn]] void refuse_column(int column, std::string_view fault) const;

  sqlite3_stmt* handle_;
  bool* on_loan_;
  int bound_ = 0;
};

}  // namespace qlm_base::sqlite
