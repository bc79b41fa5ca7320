/*
 * Parses an edited text into slides, pairs them with the old slides, and carries line levels and
 * block places over to the new lines. The pairing of slides and that of lines within a slide both
 * go through continuations, which keeps a common subsequence and pairs the changed items between
 * by position. With placed slides in the show, match_around_placed pairs each stretch between them
 * on its own.
 */
#include "core/qlm-domain/show/show_text.h"

#include <algorithm>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/common_subsequence.h"

namespace qlm_domain {
namespace {

// Past this many comparisons, the changed middle of a text pairs by position alone.
constexpr std::size_t comparison_budget = std::size_t{1} << 20;

template <typename AnyLines>
bool is_placed(const AnyLines& lines) {
  return lines.size() == 1 && lines.front() == placed_line;
}

TypedLines typed_slide(std::span<const std::string_view> paragraph) {
  // This must come before the markers are cut out, since the placed marker is itself two no-words
  // markers and would be lost.
  if (is_placed(paragraph)) return {std::string(placed_line)};
  TypedLines lines;
  for (const std::string_view line : paragraph) {
    std::string words = qlm_base::replace_all(line, no_words_line, "");
    if (!qlm_base::is_blank(words)) lines.push_back(std::move(words));
  }
  // A paragraph of nothing but stray markers still counts as a slide, one without words.
  if (lines.empty()) lines.emplace_back(no_words_line);
  return lines;
}

// For each new item, the old one that it continues: itself if unchanged, and otherwise the one at
// the same place in the gap between two unchanged items.
template <typename Old, typename New, typename Equal = std::equal_to<>>
SlideMatches continuations(const Old& before, const New& after, Equal equal = {}) {
  SlideMatches matches(after.size());
  // The first old and new items that are not yet dealt with.
  KeptItem next;
  // Pairs until either side of the gap runs out. From A B C D to A X D, X continues B, and no item
  // continues C. A surplus new item stays without a match.
  const auto pair_gap_before = [&](KeptItem end) {
    while (next.old_index < end.old_index && next.new_index < end.new_index)
      matches[next.new_index++] = next.old_index++;
  };
  for (const KeptItem kept : common_subsequence(before, after, comparison_budget, equal)) {
    pair_gap_before(kept);
    matches[kept.new_index] = kept.old_index;
    next = {kept.old_index + 1, kept.new_index + 1};
  }
  // The two ends act as a last kept item, so that a changed tail is paired too.
  pair_gap_before({before.size(), after.size()});
  return matches;
}

template <typename AnyLines>
std::vector<std::size_t> placed_positions(std::span<const AnyLines> slides) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    if (is_placed(slides[i])) positions.push_back(i);
  }
  return positions;
}

// A block stays above the first surviving line that was below it, or else below the last one that
// was above it.
std::size_t line_after_edit(std::size_t line, std::size_t old_count, const SlideMatches& matches) {
  const auto below =
      std::ranges::find_if(matches, [line](auto old_line) { return old_line && *old_line >= line; });
  if (below != matches.end()) return below - matches.begin();
  const auto above =
      std::find_if(matches.rbegin(), matches.rend(), [](auto old_line) { return old_line.has_value(); });
  // Counting back from the reverse end gives the position just after the line found.
  if (above != matches.rend()) return matches.rend() - above;
  // Two non-empty texts always have at least one pair, so one side has no lines here and the
  // result is 0.
  return std::min({matches.size(), line, old_count});
}

}  // namespace

// Any run of blank lines separates two slides, and blank lines at either end add none. An empty or
// blank text gives no slides.
std::vector<TypedLines> parse_text(std::string_view text) {
  const Lines lines = qlm_base::split_lines(text);
  std::vector<TypedLines> slides;
  for (auto end = lines.begin();;) {
    const auto start = std::find_if_not(end, lines.end(), qlm_base::is_blank);
    if (start == lines.end()) return slides;
    end = std::find_if(start, lines.end(), qlm_base::is_blank);
    slides.push_back(typed_slide({start, end}));
  }
}

Lines said(Lines lines) {
  if (lines.empty()) lines.push_back(no_words_line);
  return lines;
}

bool same_lines(const Lines& old_lines, const TypedLines& new_lines) {
  return std::equal(old_lines.begin(), old_lines.end(), new_lines.begin(), new_lines.end());
}

SlideMatches match_slides(std::span<const Lines> old_slides, std::span<const TypedLines> new_slides) {
  return continuations(old_slides, new_slides, same_lines);
}

std::expected<SlideMatches, PlacedMismatch> match_around_placed(std::span<const Lines> old_slides,
                                                                std::span<const TypedLines> new_slides) {
  const auto old_anchors = placed_positions(old_slides);
  const auto new_anchors = placed_positions(new_slides);
  // Anchors pair by order, first with first, which needs equal counts. Both counts go back to the
  // caller.
  if (old_anchors.size() != new_anchors.size()) {
    return std::unexpected(PlacedMismatch{old_anchors.size(), new_anchors.size()});
  }

  // Holds one entry for each new slide passed so far, so its size is also where the next new
  // stretch starts.
  SlideMatches matches;
  std::size_t old_start = 0;
  const auto match_up_to = [&](std::size_t old_end, std::size_t new_end) {
    const auto stretch = match_slides(old_slides.first(old_end).subspan(old_start),
                                      new_slides.first(new_end).subspan(matches.size()));
    for (const auto match : stretch)
      matches.push_back(match.transform([&](std::size_t i) { return old_start + i; }));
  };
  for (std::size_t i = 0; i < old_anchors.size(); ++i) {
    match_up_to(old_anchors[i], new_anchors[i]);
    matches.emplace_back(old_anchors[i]);
    // Steps over the anchor, which must not be paired again with an ordinary slide.
    old_start = old_anchors[i] + 1;
  }
  // The stretch after the last anchor, or the whole show when there are no anchors.
  match_up_to(old_slides.size(), new_slides.size());
  return matches;
}

std::vector<LineLevel> levels_kept(const Lines& old_lines, std::span<const LineLevel> old_levels,
                                   const TypedLines& new_lines) {
  std::vector<LineLevel> levels;
  if (old_levels.empty()) return levels;
  for (const auto old_line : continuations(old_lines, new_lines)) {
    // A reworded line that pairs by position keeps its level; an added line without a partner
    // becomes Body.
    levels.push_back(old_line ? level_of_line(old_levels, *old_line) : LineLevel::Body);
  }
  drop_trailing_body(levels);
  return levels;
}

std::vector<LineLevel> kept_levels(const TextSlide& slide, const TypedLines& new_lines) {
  return levels_kept(slide.lines, slide.levels, new_lines);
}

std::vector<BlockLine> block_lines_kept(const Lines& old_lines, std::span<const BlockLine> old_blocks,
                                        const TypedLines& new_lines) {
  std::vector<BlockLine> blocks(old_blocks.begin(), old_blocks.end());
  if (blocks.empty()) return blocks;
  const SlideMatches matches = continuations(old_lines, new_lines);
  // Blocks are only moved: their number and order stay, and several may end up at the same line.
  for (BlockLine& block : blocks) {
    block.line =
        qlm_base::saturating_cast<std::uint32_t>(line_after_edit(block.line, old_lines.size(), matches));
  }
  return blocks;
}

std::vector<BlockLine> kept_block_lines(const TextSlide& slide, const TypedLines& new_lines) {
  return block_lines_kept(slide.lines, slide.block_lines, new_lines);
}

}  // namespace qlm_domain
