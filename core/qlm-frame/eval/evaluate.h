// One scene, one output and one time make one frame. This reads no clock, takes no lock and
// allocates nothing, so it may run on a render thread at every refresh.
#pragma once

#include <cstdint>

#include "core/qlm-frame/eval/frame_slot.h"
#include "core/qlm-live/state/snapshot.h"

namespace qlm_frame {

// A scene with more quads than the slot holds loses its text's blur, then the shadows, then the
// outlines. Only one that is still too large is cut short.
void evaluate(const qlm_live::SceneSnapshot& scene, const qlm_live::PublishedOutput& output,
              std::uint64_t now, FrameSlot& slot);

}  // namespace qlm_frame
