// Catalogue rows and their states on this computer, as the shell sees them. Used under the index lock.
#pragma once

#include <optional>

#include "core/qlm-proto/messages.h"
#include "core/qlm-store/media/media_rows.h"
#include "core/qlm-store/media/video/optimize.h"
#include "core/qlm-store/media/video/playability.h"

namespace qlm_ffi {

[[nodiscard]] pb::MediaItem wire_media(const qlm_store::Library& library, qlm_store::Db& db,
                                       const qlm_store::media::ListedMedia& row, bool can_convert);

// No state is a video that was never checked.
[[nodiscard]] pb::MediaPlayability::State wire_state(std::optional<qlm_store::playability::State> state);
[[nodiscard]] pb::MediaPlayability wire_playability(const std::optional<qlm_store::playability::Playability>& judged,
                                                    const qlm_store::optimize::Optimize& record, bool can_convert);
[[nodiscard]] pb::MediaOptimize wire_optimize(const qlm_store::Library& library, const qlm_store::optimize::Optimize& record);
[[nodiscard]] pb::OptimizeTarget wire_target(const qlm_store::optimize::OptimizeTarget& target);

}  // namespace qlm_ffi
