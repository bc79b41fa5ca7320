// Finds a playlist's items again after it was edited. Pure: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-live/vocabulary.h"

namespace qlm_live::cue {

// For each old item, the index of the new one that was resolved from the same entry; nothing for
// one that is gone. Repeated entries keep their order, and a moved one is followed.
[[nodiscard]] std::vector<std::optional<std::uint32_t>> match_items(std::span<const ResolvedItem> before,
                                                                    std::span<const ResolvedItem> after);

}  // namespace qlm_live::cue
