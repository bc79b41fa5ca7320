/*
 * Chooses a text slide's layout from a count of its content, then computes where the words and
 * blocks go. Content::read does the counting, resolve keeps a stored kind or falls back to the
 * automatic one, and arrange turns the kind into frames. Frames are shares of the canvas, so a
 * width must be multiplied by the aspect, width over height, before it compares with a height. The
 * later functions work inside those frames: they place a QR code, stack groups of lines, and carry
 * inline styles over to regrouped lines.
 */
#include "core/qlm-domain/show/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_domain::layout {
namespace {

constexpr float margin = 0.07F;
constexpr float gap = 0.03F;
// Leaves the same margin on the far side: 0.07 + 0.86 = 0.93.
constexpr float full_extent = 0.86F;
// The two columns and their gap fill the extent exactly, 0.3268 + 0.03 + 0.5032 = 0.86, so
// changing one width means changing the other.
constexpr float side_column_width = 0.3268F;
constexpr float words_column_width = 0.5032F;
constexpr float stacked_side_share = 0.5F;
constexpr float spotlight_side_share = 0.72F;
constexpr float qr_share_above_countdown = 0.6F;

// However the theme places a lower third, the words keep the top half of the canvas.
constexpr float highest_band_top = 0.5F;
// The lower edge of the usable area, so a band whose top is clamped here gets zero height, not a
// negative one.
constexpr float lowest_band_top = 0.93F;

// The most words that the automatic layout centres, and the most that it sets mid-height.
struct WordsLimit {
  std::size_t body_lines;
  std::size_t chars;
};
constexpr WordsLimit centred_limit{.body_lines = 2, .chars = 90};
constexpr WordsLimit left_limit{.body_lines = 4, .chars = 220};

// As a share of the font size, for estimating where lines wrap.
constexpr float average_character_width = 0.5F;

bool has_room_for_spotlight(const Content& content) { return content.lines < 2; }

// Titles are left out of the line count, but their characters still count. One title and two body
// lines of 80 characters in all are within the centred limit; at 95 characters they are only
// within the left one.
bool is_within(const Content& content, WordsLimit limit) {
  return qlm_base::saturating_sub(content.lines, content.titles) <= limit.body_lines &&
         content.chars <= limit.chars;
}

// The result must be among what `candidates` gives for the same content. Both use the same
// spotlight test, which keeps them in step.
LayoutKind automatic(const Content& content) {
  if (content.countdown && has_room_for_spotlight(content)) return LayoutKind::Spotlight;
  if (content.has_side_object()) return LayoutKind::TextLeft;
  if (is_within(content, centred_limit)) return LayoutKind::Centred;
  return is_within(content, left_limit) ? LayoutKind::Left : LayoutKind::Top;
}

// Two regions with a gap between them.
struct Split {
  Rect first;
  Rect second;
};

Split split_across(const Rect& area, float first_width, float second_width) {
  return {{area.x, area.y, first_width, area.h}, {area.x + first_width + gap, area.y, second_width, area.h}};
}

// The second region takes what is left, so `first_height` plus the gap must stay below the area's
// height. The tightest case is Spotlight over a band at 0.5: the area is 0.40 high, the side
// object takes 0.288 and the words keep 0.082.
Split split_down(const Rect& area, float first_height) {
  return {{area.x, area.y, area.w, first_height},
          {area.x, area.y + first_height + gap, area.w, area.h - first_height - gap}};
}

// The region of the side object first, and then that of the words.
Split regions_of(LayoutKind kind, const Rect& area) {
  switch (kind) {
    case LayoutKind::TextLeft: {
      const Split columns = split_across(area, words_column_width, side_column_width);
      // The words are on the left here, so the columns are swapped to keep the side object first.
      return {columns.second, columns.first};
    }
    case LayoutKind::TextRight: return split_across(area, side_column_width, words_column_width);
    case LayoutKind::Stacked: return split_down(area, area.h * stacked_side_share);
    case LayoutKind::Spotlight: return split_down(area, area.h * spotlight_side_share);
    // The remaining kinds go with content that has no side object, and `arrange` then ignores the
    // first region.
    default: return {area, area};
  }
}

// The QR code first, and then the countdown, along whichever way the region is longer on screen.
Split shared_side(const Rect& side, float aspect) {
  // On a 16:9 canvas the side column is 0.3268 * 1.78 = 0.58 wide in units of height and 0.86
  // high, so it splits down: 0.498 for the QR code and 0.332 for the countdown.
  if (side.h > aspect * side.w) return split_down(side, (side.h - gap) * qr_share_above_countdown);
  const float half = (side.w - gap) / 2;
  return split_across(side, half, half);
}

float share_of_region(QrSize size) {
  switch (size) {
    case QrSize::Small: return 0.6F;
    case QrSize::Medium: return 0.8F;
    case QrSize::Large: return 1;
  }
  // Reaching this is undefined behaviour, so every size needs a case above.
  std::unreachable();
}

// `width` is in units of canvas height, like the font size, and must not be zero. At size 0.08, 40
// characters come to 40 * 0.5 * 0.08 = 1.6, which wraps to two lines in a width of 1.53.
float estimated_height(const LineGroup& group, const TextStyle& style, float width) {
  const float size = style.size * emphasis_of(group.level).scale;
  float wrapped_lines = 0;
  for (const std::string_view line : group.lines) {
    const float length =
        static_cast<float>(qlm_base::count_characters(line)) * average_character_width * size;
    // An empty line has no length but still takes up one row.
    wrapped_lines += std::fmax(1.0F, std::ceil(length / width));
  }
  return std::fmax(style.line_height, 1.0F) * size * wrapped_lines;
}

std::uint32_t utf16_len(std::string_view text) {
  return qlm_base::saturating_cast<std::uint32_t>(qlm_base::utf16_length(text));
}

}  // namespace

Content Content::read(const TextSlide& slide) {
  Content content{.lines = slide.lines.size(),
                  .qr = slide.blocks.qr.has_value(),
                  .countdown = slide.blocks.countdown.has_value(),
                  .lower_third = slide.blocks.lower_third.has_value()};
  for (std::size_t i = 0; i < slide.lines.size(); ++i) {
    if (level_of_line(slide.levels, i) == LineLevel::Title) ++content.titles;
    content.chars += qlm_base::count_characters(slide.lines[i]);
  }
  return content;
}

std::vector<LayoutKind> candidates(const Content& content) {
  using enum LayoutKind;
  if (!content.has_side_object()) return {Centred, Left, Top};
  if (has_room_for_spotlight(content)) return {TextLeft, TextRight, Stacked, Spotlight};
  return {TextLeft, TextRight, Stacked};
}

// A stored kind that no longer fits is passed over, not adapted. With a countdown and a second
// line of words, a stored Spotlight gives way to TextLeft.
Choice resolve(const Content& content, std::optional<LayoutKind> stored) {
  const auto fitting = candidates(content);
  if (stored && std::ranges::find(fitting, *stored) != fitting.end()) return {*stored, true};
  return {automatic(content), false};
}

SlideFrames arrange(const Content& content, LayoutKind kind, float aspect, float lower_third_top) {
  // Resolving again means that an unfit `kind` from the caller is replaced, so the regions below
  // always suit the content.
  SlideFrames frames{.kind = resolve(content, kind).kind, .aspect = aspect};
  Rect area{margin, margin, full_extent, full_extent};
  if (content.lower_third) {
    const float top = std::clamp(lower_third_top, highest_band_top, lowest_band_top);
    frames.lower_third = Rect{margin, top, full_extent, lowest_band_top - top};
    // The words and side object end one gap above the band. With its top at 0.75, the area is 0.65
    // high and ends at 0.72.
    area.h = top - gap - margin;
  }

  const auto [side, words] = regions_of(frames.kind, area);
  const bool below_side_object = frames.kind == LayoutKind::Stacked || frames.kind == LayoutKind::Spotlight;
  frames.words = words;
  frames.words_centred = below_side_object || frames.kind == LayoutKind::Centred;
  // Words under a side object start at the top of their region, next to it, instead of floating
  // mid-height.
  frames.words_middle = !below_side_object && frames.kind != LayoutKind::Top;

  // A lone block gets the whole side region; only a pair shares it.
  const auto [qr, countdown] =
      content.qr && content.countdown ? shared_side(side, aspect) : Split{side, side};
  if (content.qr) frames.qr = qr;
  if (content.countdown) frames.countdown = countdown;
  return frames;
}

// Something wider than the region sticks out: on both sides when centred, on the left when
// right-aligned.
float aligned_x(const Rect& region, float width, Align align) {
  switch (align) {
    case Align::Left: return region.x;
    case Align::Centre: return region.x + (region.w - width) / 2;
    case Align::Right: return region.right() - width;
  }
  std::unreachable();
}

Rect qr_frame(const QrElement& qr, const Rect& region, float aspect) {
  // The shorter side of the region as seen on screen limits the square. Dividing by the aspect
  // then turns its side back into a share of the canvas width.
  const float side = share_of_region(qr.size) * std::min(region.w * aspect, region.h);
  const float width = side / aspect;
  return {aligned_x(region, width, qr.align), region.y + (region.h - side) / 2, width, side};
}

std::vector<Rect> stacked(std::span<const LineGroup> groups, const TextStyle& style, const Rect& frame,
                          VAlign valign, float aspect) {
  // The floor keeps the wrapping estimate from dividing by zero in a frame without width.
  const float width = std::fmax(aspect * frame.w, std::numeric_limits<float>::epsilon());
  std::vector<float> heights;
  for (const LineGroup& group : groups) heights.push_back(estimated_height(group, style, width));
  const float total = std::accumulate(heights.begin(), heights.end(), 0.0F);
  // Boxes shrink to fit but never grow: heights of 0.6 and 0.4 in a frame of 0.8 become 0.48 and
  // 0.32. A zero total must not be divided by, which could otherwise happen with a negative frame
  // height.
  const float scale = total > 0 && total > frame.h ? frame.h / total : 1;

  // Nothing is spare once the boxes have been shrunk, so the vertical alignment then has no
  // effect.
  const float spare = frame.h - total * scale;
  float y = frame.y;
  if (valign == VAlign::Middle) y += spare / 2;
  if (valign == VAlign::Bottom) y += spare;

  std::vector<Rect> frames;
  for (const float height : heights) {
    frames.push_back({frame.x, y, frame.w, height * scale});
    y += height * scale;
  }
  return frames;
}

LineSpan line_span(std::string_view words, std::string_view line) {
  // The library comparison orders pointers even into unrelated strings, which the built-in
  // operators do not promise. A line from elsewhere is treated as starting at the end of the
  // words.
  const bool is_inside = std::less_equal<>{}(words.data(), line.data()) &&
                         std::less_equal<>{}(line.data(), words.data() + words.size());
  const std::uint32_t start = utf16_len(is_inside ? words.substr(0, line.data() - words.data()) : words);
  return {start, qlm_base::saturating_add(start, utf16_len(line))};
}

std::vector<InlineRun> rebased_runs(std::string_view words, std::span<const std::string_view> lines,
                                    std::span<const InlineRun> runs) {
  if (runs.empty()) return {};
  std::vector<InlineRun> rebased;
  // Where the current line starts in the joined text. Whatever lies between the lines in `words`
  // closes up: from "ab", an empty line and "cd", the span 4 to 6 of "cd" moves to 3 to 5.
  std::uint32_t position = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    LineSpan span = line_span(words, lines[i]);
    // The line feed that joins two lines takes the style of the break that it replaces.
    if (i + 1 < lines.size()) ++span.end;
    std::ranges::copy(inline_runs::slice(runs, span.start, span.end, position), std::back_inserter(rebased));
    position += span.end - span.start;
  }
  return inline_runs::canonical(rebased);
}

}  // namespace qlm_domain::layout
