// Describes a scene for those who watch the service: positions, layers and what needs a hand. Pure.
#pragma once

#include <vector>

#include "core/qlm-live/cue/runners.h"
#include "core/qlm-live/events.h"

namespace qlm_live {

// The six layers in order. Without the runners there are no slide counts and no armed ends.
[[nodiscard]] std::vector<LayerState> layer_states(const SceneSnapshot& scene, const Runners& runners = {});

// `runners` must stand where they stood when the scene was made.
[[nodiscard]] LiveStateChanged report_state(const SceneSnapshot& scene, const Runners& runners);

}  // namespace qlm_live
