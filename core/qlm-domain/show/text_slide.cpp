/*
 * Splits a slide into one box of words and its blocks, or says why that cannot be done. blocks_on
 * first records the first element of each kind; read_text_slide then walks the elements again and
 * checks each against those records, so the order of the two passes matters. Only when all
 * elements fit are the words themselves split and checked.
 */
#include "core/qlm-domain/show/text_slide.h"

#include <algorithm>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/theme/theme.h"

namespace qlm_domain {
namespace {

// Null for an element that is no block.
std::optional<BlockElement>* slot_for(const Element& element, SlideBlocks& blocks) {
  if (is_background(element)) return &blocks.background;
  if (std::holds_alternative<LowerThird>(element)) return &blocks.lower_third;
  if (std::holds_alternative<QrElement>(element)) return &blocks.qr;
  const auto* text = std::get_if<TextElement>(&element);
  return text && text->token<CountdownToken>() ? &blocks.countdown : nullptr;
}

std::expected<TextSlide, NotTextReason> with_words(TextSlide read, const TextElement& words) {
  // The caller must pass a box with static text, which is the only sort that read_text_slide
  // records as the words.
  read.text = *words.static_text();
  read.lines = word_lines(read.text);
  // This is a box with nothing in it. A slide with no box at all never gets here and reads as a
  // valid text slide.
  if (read.lines.empty()) return std::unexpected(NotTextReason::EmptySlide);
  // Blank lines separate slides in the show's text, so this slide would come back as two.
  if (std::ranges::any_of(read.lines, qlm_base::is_blank)) return std::unexpected(NotTextReason::BlankLine);
  read.runs = inline_runs::runs_in(read.text, words.inline_runs);
  read.levels = words.line_levels;
  return read;
}

}  // namespace

// The order is fixed here and does not follow the order of the elements.
std::vector<BlockKind> SlideBlocks::kinds() const {
  std::vector<BlockKind> held;
  if (background) held.push_back(BlockKind::Background);
  if (lower_third) held.push_back(BlockKind::LowerThird);
  if (qr) held.push_back(BlockKind::Qr);
  if (countdown) held.push_back(BlockKind::Countdown);
  if (audio_cue) held.push_back(BlockKind::AudioCue);
  if (transition) held.push_back(BlockKind::Transition);
  return held;
}

SlideBlocks blocks_on(const Slide& slide) {
  SlideBlocks blocks{.audio_cue = slide.audio_cue, .transition = slide.transition};
  for (std::size_t i = 0; i < slide.elements.size(); ++i) {
    auto* slot = slot_for(slide.elements[i], blocks);
    // A later element of the same kind does not replace the first.
    if (slot && !*slot) *slot = BlockElement{i, &slide.elements[i]};
  }
  return blocks;
}

std::vector<BlockLine> TextSlide::placed() const {
  return placed_blocks(block_lines, blocks.kinds(), qlm_base::saturating_cast<std::uint32_t>(lines.size()));
}

std::expected<TextSlide, NotTextReason> read_text_slide(const Slide& slide) {
  if (slide.layout == LayoutKind::Free) return std::unexpected(NotTextReason::NotText);

  TextSlide read{.blocks = blocks_on(slide), .block_lines = slide.block_lines, .layout = slide.layout};
  for (std::size_t i = 0; i < slide.elements.size(); ++i) {
    const auto* text = std::get_if<TextElement>(&slide.elements[i]);
    if (text && text->placed) return std::unexpected(NotTextReason::NotText);
    if (const auto* slot = slot_for(slide.elements[i], read.blocks)) {
      // The slot was filled from these same elements, so it is never empty here, and another index
      // means that this is the second of its kind.
      if ((*slot)->index != i) return std::unexpected(NotTextReason::TwoOfAKind);
    } else if (text && text->static_text() && !read.words) {
      read.words = i;
    } else {
      // A second box of static text ends up here too, since the first already holds `words`.
      return std::unexpected(NotTextReason::NotText);
    }
  }
  // Blocks alone are enough: the lines stay empty, and the show's text writes the no-words marker.
  if (!read.words) return read;
  const auto& words = std::get<TextElement>(slide.elements[*read.words]);
  return with_words(std::move(read), words);
}

TextElement words_element(std::string words) {
  TextElement element =
      Theme::default_role_style(ThemeKind::Presentation, TextRole::Lyrics).text_element(std::move(words));
  element.role = TextRole::Lyrics;
  return element;
}

// Only the id and the one box are set; the other fields keep their defaults.
Slide text_slide(SlideId id, std::string words) {
  return {.id = id, .elements = {words_element(std::move(words))}};
}

}  // namespace qlm_domain
