// A copied folder carries its marker along, so two roots can claim one index. The index therefore
// records which root it describes. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include "core/qlm-store/library/library.h"
#include "core/qlm-store/rescan/report.h"

namespace qlm_store {

// Records this root, unless the recorded one is another folder that still claims the library's id.
[[nodiscard]] RootVerdict verify_root(const Library& library, Db& db);

// The operator says that this root is the library: records it whatever else exists.
void adopt_root(const Library& library, Db& db);

}  // namespace qlm_store
