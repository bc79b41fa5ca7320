// The video or sound that plays before the audience. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/live/live_state.h"

namespace qlm {

// The slide layer's playhead, or else the background's. A `media` passes over any other file's.
[[nodiscard]] std::optional<VideoPlayhead> audiencePlayhead(const std::vector<LiveLayerSnapshot>& layers,
                                                            std::optional<std::uint64_t> media = {});

}  // namespace qlm
