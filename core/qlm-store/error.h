// The one failure that the library store throws. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/qlm-base/error.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/sqlite/statement.h"

namespace qlm_store {

// A `context` is a short lower-case phrase that names what was being done: "list songs".
// `kind()` is the status that a request fails with.
class StoreError : public qlm_base::Error {
 public:
  enum class Variant {
    Io,
    Busy,
    Corrupt,
    NotFound,
    FutureSchema,
    Version,
    Pragma,
    Migration,
    IdentityMismatch,
    WrongState,
  };

  // Busy, Corrupt or Io, by what SQLite reported.
  static StoreError from_sqlite(std::string_view context, const qlm_base::sqlite::SqliteError& cause);
  static StoreError file(std::string_view context, const qlm_base::FileError& cause);
  static StoreError io(std::string_view context, std::string_view cause);
  static StoreError busy(std::string_view what);
  static StoreError corrupt(std::string_view context);
  static StoreError not_found(std::string_view what);
  static StoreError future_schema(std::uint32_t database, std::uint32_t binary);
  static StoreError version(std::uint32_t found, std::uint32_t max);
  static StoreError pragma(std::string_view name, std::string_view requested, std::string_view actual);
  static StoreError migration(std::uint32_t version, std::string_view name,
                              const qlm_base::sqlite::SqliteError& cause);
  static StoreError identity_mismatch(std::string_view what);
  static StoreError wrong_state(std::string_view what);

  [[nodiscard]] Variant variant() const { return variant_; }
  // The `errno` of a failed file step, or ENOSPC where SQLite found the disk full; otherwise 0.
  [[nodiscard]] int error_number() const { return error_number_; }
  [[nodiscard]] bool is_not_found() const { return variant_ == Variant::NotFound; }

 private:
  StoreError(Variant variant, const std::string& sentence);

  Variant variant_;
  int error_number_ = 0;
};

// Runs `work`, and throws any SQLite or file failure as a StoreError under `context`.
template <typename Work>
decltype(auto) in_context(std::string_view context, Work&& work) {
  try {
    return work();
  } catch (const qlm_base::sqlite::SqliteError& cause) {
    throw StoreError::from_sqlite(context, cause);
  } catch (const qlm_base::FileError& cause) {
    throw StoreError::file(context, cause);
  }
}

// The same for file steps whose own context will do: "create /a/b", "replace /a/b".
template <typename Work>
decltype(auto) with_files(Work&& work) {
  try {
    return work();
  } catch (const qlm_base::FileError& cause) {
    throw StoreError::file(cause.context(), cause);
  }
}

}  // namespace qlm_store
