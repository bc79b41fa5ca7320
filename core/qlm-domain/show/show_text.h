// Taking a show's edited text back: which new slide is which old one, and what of each slide's
// line levels and block places survives. Pure: any thread.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/show/text_slide.h"

namespace qlm_domain {

// Object replacement characters stand for the slides whose content cannot be written: one for a
// text slide without words, two for a placed slide.
inline constexpr std::string_view no_words_line = "\uFFFC";
inline constexpr std::string_view placed_line = "\uFFFC\uFFFC";

// One slide of an edited text. It owns its lines, since stray markers are cut out of them.
using TypedLines = std::vector<std::string>;

std::vector<TypedLines> parse_text(std::string_view text);

// The lines, or the no-words line when there are none.
Lines said(Lines lines);
bool same_lines(const Lines& old_lines, const TypedLines& new_lines);

// For each new slide, the old slide that it continues.
using SlideMatches = std::vector<std::optional<std::size_t>>;

// An unchanged slide keeps its identity; between unchanged ones, changed slides pair by position.
SlideMatches match_slides(std::span<const Lines> old_slides, std::span<const TypedLines> new_slides);

struct PlacedMismatch {
  std::size_t in_show = 0;
  std::size_t in_text = 0;

  bool operator==(const PlacedMismatch&) const = default;
};

// As `match_slides`, with the placed slides as fixed anchors: the text may not add or drop one.
std::expected<SlideMatches, PlacedMismatch> match_around_placed(std::span<const Lines> old_slides,
                                                                std::span<const TypedLines> new_slides);

std::vector<LineLevel> levels_kept(const Lines& old_lines, std::span<const LineLevel> old_levels,
                                   const TypedLines& new_lines);
std::vector<LineLevel> kept_levels(const TextSlide& slide, const TypedLines& new_lines);

std::vector<BlockLine> block_lines_kept(const Lines& old_lines, std::span<const BlockLine> old_blocks,
                                        const TypedLines& new_lines);
std::vector<BlockLine> kept_block_lines(const TextSlide& slide, const TypedLines& new_lines);

}  // namespace qlm_domain
