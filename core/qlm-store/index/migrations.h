// The index database's schema, as the numbered files in migrations/ build it. A file that has
// shipped never changes: a correction is a further file.
#pragma once

#include <cstdint>

#include "core/qlm-base/sqlite/connection.h"

namespace qlm_store {

[[nodiscard]] std::uint32_t newest_schema_version();

// Runs each migration that the database lacks, in a transaction of its own. Throws StoreError.
void apply_migrations(qlm_base::sqlite::Connection& connection);

}  // namespace qlm_store
