// Reading a slide as a text slide: one box of words and at most one block of each kind. What is
// read borrows from the slide, which must outlive it. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/slide/slide.h"
#include "core/qlm-domain/slide/text_lines.h"

namespace qlm_domain {

// An element and its position among the slide's stored elements.
struct BlockElement {
  std::size_t index = 0;
  const Element* element = nullptr;
};

struct SlideBlocks {
  std::optional<BlockElement> background;
  std::optional<BlockElement> lower_third;
  std::optional<BlockElement> qr;
  std::optional<BlockElement> countdown;
  MediaId audio_cue;
  std::optional<Transition> transition;

  std::vector<BlockKind> kinds() const;
};

// The first element of each kind of block, whether or not the slide is a text slide.
SlideBlocks blocks_on(const Slide& slide);

struct TextSlide {
  // The position of the words box; absent on a slide of blocks alone.
  std::optional<std::size_t> words;
  std::string_view text;
  Lines lines;
  std::vector<InlineRun> runs;
  std::span<const LineLevel> levels;
  SlideBlocks blocks;
  std::span<const BlockLine> block_lines;
  std::optional<LayoutKind> layout;

  // Where each block sits among the lines.
  std::vector<BlockLine> placed() const;
};

// Why a slide is not a text slide. The first two keep a whole show from being written as text;
// the others make a placed slide, which the text holds as one marker line.
enum class NotTextReason : std::uint8_t { EmptySlide, BlankLine, NotText, TwoOfAKind };

std::expected<TextSlide, NotTextReason> read_text_slide(const Slide& slide);

// The box, and the slide, that a newly typed paragraph becomes.
TextElement words_element(std::string words);
Slide text_slide(SlideId id, std::string words);

}  // namespace qlm_domain
