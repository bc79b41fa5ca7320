// Finds the factor on a box's font size that makes its words fit or fill it. On the engine's thread.
#pragma once

#include "core/qlm-text/layout/layout_engine.h"

namespace qlm_text {

class AutofitCache;

inline constexpr float smallest_fit_scale = 1.0F / 256;
inline constexpr float largest_fit_scale = 4;

// Shrinking answers the largest step that fits, or its floor. Filling answers the first step that
// just passes the box.
float search(LayoutEngine& engine, const TextInput& input, const qlm_domain::AutoFit& autofit);

LaidOutText layout_at(LayoutEngine& engine, const TextInput& input, AtlasSink& atlas, float scale);
// The same, except that words which shrinking could not make fit start at the top of their box.
LaidOutText layout_fitted(LayoutEngine& engine, const TextInput& input, const qlm_domain::AutoFit& autofit,
                          AtlasSink& atlas, float scale);

// Searches, unless the cache remembers the scale, and lays the box out. Only the final layout reaches the
// atlas.
LaidOutText fit(LayoutEngine& engine, const TextInput& input, const qlm_domain::AutoFit& autofit,
                AtlasSink& atlas, AutofitCache* cache = nullptr);

}  // namespace qlm_text
