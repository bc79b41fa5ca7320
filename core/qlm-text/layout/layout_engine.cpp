/*
 * Takes a text box through font refresh, metrics check, shaping and wrapping, then paints, tests
 * or measures the lines. The shaper is kept between calls and replaced when the active faces
 * change. A Prepared borrows the shaper's result, so it must be used up before the next prepare.
 * Font substitutions gather on the side until the caller takes them.
 */
#include "core/qlm-text/layout/layout_engine.h"

#include <algorithm>
#include <utility>

#include "core/qlm-text/fonts/font_db.h"
#include "core/qlm-text/layout/line_painter.h"
#include "core/qlm-text/layout/prepared.h"
#include "core/qlm-text/layout/shaper.h"

namespace qlm_text {

LayoutEngine::LayoutEngine(std::shared_ptr<const FontDb> fonts) : fonts_(std::move(fonts)) {}
LayoutEngine::LayoutEngine(LayoutEngine&&) noexcept = default;
LayoutEngine& LayoutEngine::operator=(LayoutEngine&&) noexcept = default;
// Defaulted here, where Shaper is complete; the header only declares it, and unique_ptr needs the
// full type to destroy it.
LayoutEngine::~LayoutEngine() = default;

LaidOutText LayoutEngine::layout_window(const TextInput& input, std::size_t first, std::size_t end,
                                        AtlasSink& atlas) {
  // Text without any painted line keeps these empty bounds at the frame's corner.
  LaidOutText text{.bounds = {input.frame.x, input.frame.y, 0, 0},
                   .aspect = input.aspect,
                   .canvas_height = input.canvas_height};
  if (const auto prepared = prepare(input)) {
    const auto lines = prepared->lines(first, end);
    text.overflow = prepared->overflows(lines);
    LinePainter(*prepared, input.style.color, atlas, text).paint(lines);
  }
  return text;
}

bool LayoutEngine::overflows(const TextInput& input) {
  const auto prepared = prepare(input);
  return prepared && prepared->overflows(prepared->lines());
}

std::vector<LineBox> LayoutEngine::line_boxes(const TextInput& input, float scale) {
  const ScaledInput scaled(input, scale);
  std::vector<LineBox> boxes;
  if (const auto prepared = prepare(scaled.input)) {
    const BoxMetrics& metrics = prepared->metrics;
    for (const PlacedLine& line : prepared->lines()) {
      boxes.push_back({metrics.normalised(line.rect), line.baseline / metrics.canvas_height});
    }
  }
  return boxes;
}

// Empties only the pending list; seen_ stays, so a substitution already taken is not reported
// again.
std::vector<ReportedSubstitution> LayoutEngine::take_substitutions() { return std::exchange(reported_, {}); }

std::optional<Prepared> LayoutEngine::prepare(const TextInput& input) {
  // Must come first, since it creates the shaper that is used below.
  refresh_fonts();
  const auto metrics = BoxMetrics::of(input);
  // Leaving before shaping keeps the last box's shaping in place.
  if (!metrics) return std::nullopt;
  const ShapedText& shaped = shaper_->shape(input);
  if (shaped.substitution) report({shaped.substitution->requested, shaped.substitution->used, input.theme});
  return Prepared{shaped, *metrics};
}

void LayoutEngine::refresh_fonts() {
  auto faces = fonts_->active();
  if (shaper_ && shaper_->faces() == faces) return;
  shaper_ = std::make_unique<Shaper>(std::move(faces));
  // Other faces may resolve differently, so the history starts again and reports not yet taken are
  // dropped.
  seen_.clear();
  reported_.clear();
}

void LayoutEngine::report(const ReportedSubstitution& substitution) {
  if (std::ranges::find(seen_, substitution) != seen_.end()) return;
  seen_.push_back(substitution);
  reported_.push_back(substitution);
}

}  // namespace qlm_text
