// Measuring a slide's words with the shaping that draws them. Any thread; it may read font files.
#pragma once

#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_ffi {

class LiveDispatcher;

// The size that a drawn box's words come out at after autofit, in canvas heights.
[[nodiscard]] std::optional<float> fitted_size(LiveDispatcher& core, const qlm_domain::ResolvedTheme& theme,
                                               const qlm_domain::TextElement& text);

}  // namespace qlm_ffi
