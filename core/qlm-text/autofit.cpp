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

// Words that will not fit even at the smallest size that shrinking allows run off the bottom of the
// slide, from the top of their box: centred, they would climb over the title or whatever else stands
// above the box. Filling passes the box on purpose, and is left where its alignment puts it.
LaidOutText layout_fitted(LayoutEngine& engine, const TextInput& input, const qlm_domain::AutoFit& autofit,
                          AtlasSink& atlas, float scale) {
  LaidOutText text = layout_at(engine, input, atlas, scale);
  const bool shrinks = std::holds_alternative<qlm_domain::ShrinkToFit>(autofit);
  if (!shrinks || !text.overflow || input.style.valign == qlm_domain::VAlign::Top) return text;
  qlm_domain::TextStyle from_the_top = input.style;
  from_the_top.valign = qlm_domain::VAlign::Top;
  const TextInput anchored{input.text,  from_the_top, input.runs,         input.frame, input.fallback_family,
                           input.theme, input.aspect, input.canvas_height};
  return layout_at(engine, anchored, atlas, scale);
}

LaidOutText fit(LayoutEngine& engine, const TextInput& input, const qlm_domain::AutoFit& autofit,
                AtlasSink& atlas, AutofitCache* cache) {
  if (cache == nullptr || std::holds_alternative<qlm_domain::NoAutoFit>(autofit)) {
    return layout_fitted(engine, input, autofit, atlas, search(engine, input, autofit));
  }
  const FitKey key = fit_key(input, autofit);
  if (const auto known = cache->get(key); known && known->scale > 0 && known->scale <= largest_fit_scale) {
    return layout_fitted(engine, input, autofit, atlas, known->scale);
  }
  LaidOutText text = layout_fitted(engine, input, autofit, atlas, search(engine, input, autofit));
  cache->put(key, {text.scale, text.overflow});
  return text;
}

}  // namespace qlm_text
