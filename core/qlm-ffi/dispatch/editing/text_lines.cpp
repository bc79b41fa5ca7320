/*
 * Answers where the lines of a text element fall on its slide and what size its words were fitted
 * to. The GetTextLines route and fitted_size both get their numbers from laid_out, so a size
 * offered by one agrees with the other's layout.
 */
#include "core/qlm-ffi/dispatch/editing/text_lines.h"

#include "core/qlm-ffi/dispatch/editing/reading.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/preview/decks.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-live/preview/preview.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-text/layout/layout_engine.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_live::preview::TextLines;

// The slide's fonts are loaded before the engine measures with them. A slide without a result
// gives an empty list, so callers have one case to handle.
std::vector<TextLines> laid_out(LiveDispatcher& core, const qlm_store::DerivedDeck& deck, std::size_t slide) {
  load_fonts(core, deck, slide);
  qlm_text::LayoutEngine engine(core.fonts());
  return qlm_live::preview::slide_text_lines(view_of(deck, live_facts(core)), slide, deck.theme, engine)
      .value_or(std::vector<TextLines>());
}

pb::GetTextLinesResponse get_text_lines(LiveDispatcher& core, const pb::GetTextLinesRequest& request) {
  const qlm_store::DerivedDeck deck =
      geometry_deck(core, document_key(request, "GetTextLines"), request.slide_index());
  const ResolvedSlide& slide = deck.slides[request.slide_index()];

  pb::GetTextLinesResponse answer;
  for (const TextLines& text : laid_out(core, deck, request.slide_index())) {
    // The layout counts elements of the resolved slide, the request those of the document;
    // source_of maps the first to the second.
    if (slide.source_of(text.element) != request.element_index()) continue;
    // Set once, from the first match.
    if (!answer.has_style())
      *answer.mutable_style() = qlm_proto::to_wire(std::get<TextElement>(slide.elements[text.element]).style);
    for (const qlm_text::LineBox& box : text.lines) {
      auto& line = *answer.add_lines();
      *line.mutable_rect() = qlm_proto::to_wire(box.rect);
      line.set_baseline(box.baseline);
      line.set_fitted_size(text.size);
      line.set_applied_scale(text.scale);
    }
  }
  // No lines means a refusal, never an empty answer.
  if (!answer.lines().empty()) return answer;
  throw CommandError::not_found(fmt::format("GetTextLines: element {} of slide {} draws no text",
                                            request.element_index(), request.slide_index()));
}

}  // namespace

// Lays the text out alone on a made-up slide with the given theme; nullopt means that nothing was
// drawn.
std::optional<float> fitted_size(LiveDispatcher& core, const ResolvedTheme& theme, const TextElement& text) {
  const auto texts = laid_out(core, {.theme = theme, .slides = {{.elements = {text}}}}, 0);
  return texts.empty() ? std::nullopt : std::optional(texts.front().size);
}

void add_text_line_routes(Router& router) { router.add(get_text_lines); }

}  // namespace qlm_ffi
