// A free-form presentation which, unlike a song, owns its slides. What its readings answer
// borrows from the show. Plain values: any thread.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/show/text_slide.h"
#include "core/qlm-domain/slide/slide.h"

namespace qlm_domain {

// The first slide that keeps a show from being written as one text.
struct TextBlocker {
  std::size_t slide = 0;
  NotTextReason reason = NotTextReason::EmptySlide;

  bool operator==(const TextBlocker&) const = default;
};

struct Show {
  ShowId id;
  std::string title;
  CanvasAspect canvas;
  ThemeId theme;
  std::vector<Slide> slides;
  StyleOverride style;

  // The lines that stand for each slide in the show's one text.
  std::expected<std::vector<Lines>, TextBlocker> text_slides_or_blocker() const;
  std::optional<TextBlocker> text_blocker() const;
  // Those lines with a blank line between slides, and where each slide lies among them.
  std::optional<std::string> render_text() const;
  std::optional<std::vector<LineRange>> text_ranges() const;

  std::vector<SlideBlocks> slide_blocks() const;
  // Each slide as a text slide, with a gap for those that are not.
  std::vector<std::optional<TextSlide>> text_slide_parts() const;

  bool operator==(const Show&) const = default;
};

}  // namespace qlm_domain
