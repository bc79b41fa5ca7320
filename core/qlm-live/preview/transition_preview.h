// The scene at one instant of a transition between sample slides. Any thread, given a text layout
// that belongs to it.
#pragma once

#include <cstdint>
#include <optional>

#include "core/qlm-live/preview/preview.h"

namespace qlm_live::preview {

// What changes on the wall.
enum class TransitionPreviewMoment : std::uint8_t { Words, Background, NextItem, ClearWords, ToBlack, Logo };

struct TransitionSample {
  // The slide before, the next words, and the first slide of the next item.
  DeckView deck;
  const ResolvedTheme& before;
  const ResolvedTheme& after;
  std::optional<LogoPicture> logo;
};

// Progress 0 or less is the picture before, and 1 or more the picture after.
[[nodiscard]] std::optional<PreviewScene> build_transition(const TransitionSample& sample,
                                                           TransitionPreviewMoment moment,
                                                           const Transition& transition, Dimensions size,
                                                           float progress, qlm_text::TextLayout& layout);

}  // namespace qlm_live::preview
