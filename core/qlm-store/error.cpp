/*
 * Builds the store's exception from a SQLite failure, a file failure or a finding of the store's
 * own. Each named maker picks a variant and words the sentence, and the private constructor
 * derives the base class's kind from that variant, so the two cannot disagree. The helpers in the
 * header, in_context and with_files, catch lower failures and pass them to from_sqlite and file.
 */
#include "core/qlm-store/error.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <cerrno>
#include <utility>

namespace qlm_store {
namespace {

using qlm_base::ErrorKind;
using qlm_base::sqlite::SqliteError;

// Several variants share a kind, so a caller that must tell Migration from Corrupt has to ask
// variant().
ErrorKind kind_of(StoreError::Variant variant) {
  using enum StoreError::Variant;
  // There is no default label, so a compiler can warn of a variant without a case. One that
  // slipped through would reach std::unreachable, which is undefined behaviour.
  switch (variant) {
    case Io:
    case Pragma: return ErrorKind::io;
    case Busy: return ErrorKind::busy;
    case Corrupt:
    case Migration: return ErrorKind::corrupt;
    case NotFound: return ErrorKind::not_found;
    case FutureSchema:
    case Version: return ErrorKind::version;
    case IdentityMismatch:
    case WrongState: return ErrorKind::invalid_argument;
  }
  std::unreachable();
}

}  // namespace

StoreError::StoreError(Variant variant, const std::string& sentence)
    : Error(kind_of(variant), sentence), variant_(variant) {}

StoreError StoreError::from_sqlite(std::string_view context, const SqliteError& cause) {
  switch (cause.kind()) {
    case ErrorKind::busy:
      return {Variant::Busy, fmt::format("{}: database is locked by another connection", context)};
    case ErrorKind::corrupt:
      return {Variant::Corrupt, fmt::format("{}: database is corrupt: {}", context, cause.what())};
    default: {
      // Every other SQLite failure becomes Io with SQLite's own message. The number is set
      // afterwards because the constructor does not take one and leaves it 0.
      StoreError error = io(context, cause.what());
      // SQLite's "database or disk is full" is the file system's, and is told as such.
      if (cause.code() == SQLITE_FULL) error.error_number_ = ENOSPC;
      return error;
    }
  }
}

StoreError StoreError::file(std::string_view context, const qlm_base::FileError& cause) {
  StoreError error = io(context, cause.reason());
  error.error_number_ = cause.error_number();
  return error;
}

StoreError StoreError::io(std::string_view context, std::string_view cause) {
  return {Variant::Io, fmt::format("{}: {}", context, cause)};
}

// The words are the whole sentence here; nothing is put before or after them.
StoreError StoreError::busy(std::string_view what) { return {Variant::Busy, std::string(what)}; }

StoreError StoreError::corrupt(std::string_view context) {
  return {Variant::Corrupt, fmt::format("{}: database is corrupt", context)};
}

StoreError StoreError::not_found(std::string_view what) {
  return {Variant::NotFound, fmt::format("not found: {}", what)};
}

// Both numbers have the same type, so their order matters: future_schema(9, 7) says that the
// database is at 9 and this build knows 7.
StoreError StoreError::future_schema(std::uint32_t database, std::uint32_t binary) {
  return {Variant::FutureSchema,
          fmt::format(
              "database is at schema version {}, this build knows {}; upgrade Quillmere to open this library",
              database, binary)};
}

StoreError StoreError::version(std::uint32_t found, std::uint32_t max) {
  return {Variant::Version,
          fmt::format(
              "document is at format version {}, this build knows {}; upgrade Quillmere to open this file",
              found, max)};
}

StoreError StoreError::pragma(std::string_view name, std::string_view requested, std::string_view actual) {
  return {Variant::Pragma, fmt::format("PRAGMA {} was set to {} but reports {}", name, requested, actual)};
}

StoreError StoreError::migration(std::uint32_t version, std::string_view name, const SqliteError& cause) {
  return {Variant::Migration, fmt::format("migration {} ({}) failed: {}", version, name, cause.what())};
}

StoreError StoreError::identity_mismatch(std::string_view what) {
  return {Variant::IdentityMismatch, fmt::format("identity mismatch: {}", what)};
}

StoreError StoreError::wrong_state(std::string_view what) {
  return {Variant::WrongState, fmt::format("wrong state: {}", what)};
}

}  // namespace qlm_store
