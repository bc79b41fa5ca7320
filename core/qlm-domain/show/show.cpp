/*
 * Writes a show's slides as one text and reads what each slide holds. The text, the line ranges
 * and the blocker all come from one walk over the slides, text_slides_or_blocker, so they agree
 * with each other. Nothing is cached, so each call reads the slides again.
 */
#include "core/qlm-domain/show/show.h"

#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/show/show_text.h"

namespace qlm_domain {

std::expected<std::vector<Lines>, TextBlocker> Show::text_slides_or_blocker() const {
  std::vector<Lines> written;
  for (const Slide& slide : slides) {
    auto text = read_text_slide(slide);
    if (text) {
      // A slide of blocks alone has no lines; without a marker line it would vanish from the text.
      written.push_back(said(std::move(text->lines)));
    } else if (text.error() == NotTextReason::NotText || text.error() == NotTextReason::TwoOfAKind) {
      written.push_back({placed_line});
    } else {
      // Each earlier slide added exactly one entry, so the count is this slide's index.
      return std::unexpected(TextBlocker{written.size(), text.error()});
    }
  }
  return written;
}

std::optional<TextBlocker> Show::text_blocker() const {
  const auto written = text_slides_or_blocker();
  if (written) return std::nullopt;
  return written.error();
}

std::optional<std::string> Show::render_text() const {
  const auto written = text_slides_or_blocker();
  if (!written) return std::nullopt;
  std::vector<std::string> paragraphs;
  for (const Lines& lines : *written) paragraphs.push_back(qlm_base::join(lines, "\n"));
  return qlm_base::join(paragraphs, "\n\n");
}

std::optional<std::vector<LineRange>> Show::text_ranges() const {
  const auto written = text_slides_or_blocker();
  if (!written) return std::nullopt;
  std::vector<LineRange> ranges;
  std::size_t start = 0;
  for (const Lines& lines : *written) {
    const std::size_t end = start + lines.size();
    ranges.push_back(
        {qlm_base::saturating_cast<std::uint32_t>(start), qlm_base::saturating_cast<std::uint32_t>(end)});
    // Skips the blank line between slides: slides of two and one lines give 0 to 2 and 3 to 4,
    // ends excluded.
    start = end + 1;
  }
  return ranges;
}

std::vector<SlideBlocks> Show::slide_blocks() const {
  std::vector<SlideBlocks> blocks;
  for (const Slide& slide : slides) blocks.push_back(blocks_on(slide));
  return blocks;
}

std::vector<std::optional<TextSlide>> Show::text_slide_parts() const {
  std::vector<std::optional<TextSlide>> parts;
  for (const Slide& slide : slides) {
    auto text = read_text_slide(slide);
    // Every failure leaves a gap, blank lines included, so positions still match `slides`.
    parts.push_back(text ? std::optional(std::move(*text)) : std::nullopt);
  }
  return parts;
}

}  // namespace qlm_domain
