// What a stage display adds to plain words: warning colours, the on-air dot, verse numbers and the
// booth's message. Pure: any thread.
#pragma once

#include <optional>
#include <vector>

#include "core/qlm-live/layout/text_scene.h"
#include "core/qlm-live/stage/tokens.h"

namespace qlm_live::stage {

inline constexpr Rgba live_red{1, 69.0F / 255, 58.0F / 255, 1};
inline constexpr Rgba warning_orange{1, 159.0F / 255, 10.0F / 255, 1};

[[nodiscard]] StageText stage_element_text(const TextElement& element, const TokenContext& context);

// Turns the video's time orange in its last ten seconds.
[[nodiscard]] std::vector<TextElement> tinted_for_video(std::vector<TextElement> elements,
                                                        const TokenContext& context);

// A message takes the place of everything that tells what comes next.
[[nodiscard]] std::vector<TextElement> with_stage_message(std::vector<TextElement> elements,
                                                          const std::optional<StageMessage>& message);

}  // namespace qlm_live::stage
