// Landing content on a layer, for cue runners and pushes alike. Only the live thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/qlm-live/state/live_state.h"

namespace qlm_live::cue {

// What a take puts on a layer.
struct Landing {
  LayerContent content;
  std::optional<MediaKind> media_kind;
  std::optional<MediaFraming> framing;
  std::optional<LayerOrigin> origin;
  std::shared_ptr<const ResolvedSlide> slide;
};

// Content that the layer already shows stays as it is, without a transition.
void show(Layers& layers, LayerKind layer, Landing landing, const Transition& transition, std::uint64_t now);

// On the slide layer, these also start the slide's sound and countdowns, or end the last slide's.
void show_slide(LiveState& state, LayerKind layer, std::shared_ptr<const ResolvedSlide> slide,
                std::optional<LayerOrigin> origin, const Transition& transition, std::uint64_t now);
void leave_slide(LiveState& state, std::uint64_t now);

// Stops the countdowns that the slide on program started, each holding what is left.
void leave_program_countdowns(LiveState& state, std::uint64_t now);

// A file from its start. A picture has nothing to play.
[[nodiscard]] PlaybackState playback_from_start(std::optional<MediaKind> kind, std::uint64_t duration_ns,
                                                std::uint64_t now);

}  // namespace qlm_live::cue
