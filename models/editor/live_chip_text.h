// What the title bar's live chip says about the video or sound on air. Pure; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/live/live_state.h"

namespace qlm::EditorLiveChip {

// "LIVE · −1:05". None unless something plays on the Slide or the Background layer.
[[nodiscard]] std::optional<QString> text(const std::vector<LiveLayerSnapshot>& layers, std::uint64_t nowNs);
// Whether it is in its last ten seconds.
[[nodiscard]] bool isSoon(const std::vector<LiveLayerSnapshot>& layers, std::uint64_t nowNs);

}  // namespace qlm::EditorLiveChip
