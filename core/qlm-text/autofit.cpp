#include "core/qlm-text/autofit.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-text/autofit_cache.h"

namespace qlm_text {
namespace {

constexpr int search_steps = 256;

// Two neighbouring steps between `low` and `high`. An end of the range is taken on trust.
struct Boundary {
  float fitting;
  float overflowing;
};

Boundary bisect(LayoutEngine& engine, const TextInput& input, float low, float high) {
  const auto scale = [&](int step) { return low + (high - low) * static_cast<float>(step) / search_steps; };
  int fitting = 0;
  int overflowing = search_steps;
  while (overflowing - fitting > 1) {
    const int middle = fitting + (overflowing - fitting) / 2;
    (engine.overflows(ScaledInput(input, scale(middle)).input) ? overflowing : fitting) = middle;
  }
  return {scale(fitting), scale(overflowing)};
}

float shrink(LayoutEngine& engine, const TextInput& input, float min_scale) {
  const float floor = std::isfinite(min_scale) ? std::max(min_scale, smallest_fit_scale) : smallest_fit_scale;
  if (floor >= 1 || !engine.overflows(input)) return 1;
  return bisect(engine, input, floor, 1).fitting;
}

float fill(LayoutEngine& engine, const TextInput& input) {
  NoAtlas no_atlas;
  const LaidOutText natural = engine.layout(input, no_atlas);
  if (natural.overflow || natural.line_rects.empty()) return 1;
  return bisect(engine, input, 1, largest_fit_scale).overflowing;
}

}  // namespace

float search(LayoutEngine& engine, const TextInput& input, const qlm_domain::AutoFit& autofit) {
  if (const auto* kind = std::get_if<qlm_domain::ShrinkToFit>(&autofit))
    return shrink(engine, input, kind->min_scale);
  return std::holds_alternative<qlm_domain::ScaleToFill>(autofit) ? fill(engine, input) : 1;
}

LaidOutText layout_at(LayoutEngine& engine, const TextInput& input, AtlasSink& atlas, float scale) {
  LaidOutText text = engine.layout(ScaledInput(input, scale).input, atlas);
  text.scale = scale;
  return text;
}

LaidOutText fit(LayoutEngine& engine, const TextInput& input, const qlm_domain::AutoFit& autofit,
                AtlasSink& atlas, AutofitCache* cache) {
  if (cache == nullptr || std::holds_alternative<qlm_domain::NoAutoFit>(autofit)) {
    return layout_at(engine, input, atlas, search(engine, input, autofit));
  }
  const FitKey key = fit_key(input, autofit);
  if (const auto known = cache->get(key); known && known->scale > 0 && known->scale <= largest_fit_scale) {
    return layout_at(engine, input, atlas, known->scale);
  }
  LaidOutText text = layout_at(engine, input, atlas, search(engine, input, autofit));
  cache->put(key, {text.scale, text.overflow});
  return text;
}

}  // namespace qlm_text
