// Where each kind of thing lies while it is in the trash, and how it gets there and back. The trash
// handlers reach every kind through these. Any thread; failures throw StoreError.
#pragma once

#include <cstdint>

#include "core/qlm-ffi/dispatch/library/trash/trash_removals.h"
#include "core/qlm-store/index/docs.h"

namespace qlm_ffi {

class LiveDispatcher;

// Whether the library has it, outside the trash.
[[nodiscard]] bool library_holds(const qlm_store::Library& library, qlm_store::Db& db, const TrashKey& target);

// Each answers false when there was nothing to move or delete.
bool move_to_trash(const qlm_store::Library& library, qlm_store::Db& db, const TrashKey& target);
bool delete_from_trash(const qlm_store::Library& library, const TrashKey& target);
qlm_store::RestoreOutcome move_from_trash(const qlm_store::Library& library, qlm_store::Db& db,
                                          const TrashKey& target);

// Songs, shows, passages and then media. Takes the shelf's lock.
[[nodiscard]] pb::ListTrashResponse trash_contents(LiveDispatcher& core);

// Answers how many things went.
std::uint64_t delete_all_trashed(const qlm_store::Library& library);

}  // namespace qlm_ffi
