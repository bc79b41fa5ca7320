/*
 * Brings an index database up to the newest embedded schema, one numbered script at a time. The
 * version is the highest row in `schema_version`, and each script commits together with its own
 * row, so a run that stops partway resumes after the last committed script.
 */
#include "core/qlm-store/index/migrations.h"

#include <fmt/core.h>

#include <utility>

#include "core/qlm-base/clock.h"
#include "core/qlm-store/error.h"
#include "embedded/migrations.h"

namespace qlm_store {
namespace {

using qlm_base::sqlite::Connection;

std::uint32_t current_version(Connection& connection) {
  const std::int64_t version = in_context("read schema_version", [&]() -> std::int64_t {
    // A new database has no `schema_version` table and selecting from it would fail, so its
    // absence is read as version 0. An existing but empty table also gives 0, through the
    // coalesce.
    if (!connection.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'").step()) {
      return 0;
    }
    return *connection.query("SELECT coalesce(max(version), 0) FROM schema_version").value<std::int64_t>();
  });
  if (!std::in_range<std::uint32_t>(version)) throw StoreError::corrupt(fmt::format("schema_version holds {}", version));
  return static_cast<std::uint32_t>(version);
}

void migrate_to(Connection& connection, std::uint32_t version) {
  // The files are embedded in the order of their names, which begin with their versions.
  const qlm_base::EmbeddedFile& migration = qlm_embedded::migrations().all[version - 1];
  auto transaction = in_context("begin migration", [&] { return qlm_base::sqlite::Transaction(connection); });
  try {
    connection.execute_script(std::string(migration.bytes));
    // The row goes in after the script because the first script has to create this table.
    connection.execute("INSERT INTO schema_version (version, applied_at) VALUES (?1, ?2)", version,
                       qlm_base::unix_seconds());
    transaction.commit();
  } catch (const qlm_base::sqlite::SqliteError& cause) {
    throw StoreError::migration(version, migration.name, cause);
  }
}

}  // namespace

std::uint32_t newest_schema_version() { return static_cast<std::uint32_t>(qlm_embedded::migrations().all.size()); }

void apply_migrations(Connection& connection) {
  const std::uint32_t current = current_version(connection);
  const std::uint32_t newest = newest_schema_version();
  if (current > newest) throw StoreError::future_schema(current, newest);
  // With the database at 3 and 5 files embedded, this runs 4 and then 5; at 5 it runs nothing.
  for (std::uint32_t version = current + 1; version <= newest; ++version) migrate_to(connection, version);
}

}  // namespace qlm_store
