// Deletes the cached previews that a change to the library has made stale. Any thread, with none of
// the dispatcher's locks held. Never throws: a stale picture only costs room, since its key misses.
#pragma once

#include <cstdint>
#include <span>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-store/document/kind.h"

namespace qlm_ffi {

void invalidate_previews(LiveDispatcher& core, qlm_store::LibraryKind kind,
                         std::span<const std::uint64_t> ids);

}  // namespace qlm_ffi
