/*
 * Keeps character styles attached to the right words while runs are clipped, restyled or carried
 * through an edit. Nearly every list is built by append, which drops empty and plain ranges and
 * merges touching equals, so the callers need only add ranges in ascending order. runs_in is the
 * way in for lists in any order, and remap passes its input through it first. Offsets count UTF-16
 * units while the text is UTF-8, so char_starts and width_of translate between them.
 */
#include "core/qlm-domain/slide/inline_runs.h"

#include <algorithm>
#include <string>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-domain/common_subsequence.h"

namespace qlm_domain {

// Saturates, so a huge length ends at the largest offset instead of wrapping round to a small one.
std::uint32_t InlineRun::end() const { return qlm_base::saturating_add(start, len); }

namespace inline_runs {
namespace {

std::uint32_t width_of(char32_t character) {
  return static_cast<std::uint32_t>(qlm_base::utf16_length(character));
}

// Adds [start, end) to a canonical list, keeping it canonical.
void append(std::vector<InlineRun>& runs, std::uint32_t start, std::uint32_t end, const InlineStyle& style) {
  // Callers pass ranges that may be empty or reversed, such as a run clipped away entirely, and
  // rely on this line to drop them.
  if (start >= end || style.is_plain()) return;
  if (!runs.empty() && runs.back().end() == start && runs.back().style == style) {
    runs.back().len = end - runs.back().start;
  } else {
    runs.push_back({start, end - start, style});
  }
}

// ClearAll replaces the whole style, while the other two touch one field. A SetColor without a
// colour removes the one that was there.
InlineStyle changed(InlineStyle style, const Change& change) {
  qlm_base::match(
      change, [&](ClearAll) { style = {}; }, [&](const SetFlag& set) { style.*set.flag = set.on; },
      [&](const SetColor& set) { style.*set.which = set.color; });
  return style;
}

// Lives at namespace scope because character styles keep pointers to it.
constexpr InlineStyle plain;

// One entry for each character of a text. Null is not decided yet.
using CharacterStyles = std::vector<const InlineStyle*>;

// Walks characters and runs together in one pass, so the runs must be sorted and free of overlaps.
// The result points into the runs, which have to outlive it.
CharacterStyles styles_of(std::string_view text, std::span<const InlineRun> runs) {
  CharacterStyles styles;
  auto run = runs.begin();
  for (const std::uint32_t start : char_starts(text)) {
    while (run != runs.end() && run->end() <= start) ++run;
    styles.push_back(run != runs.end() && run->start <= start ? &run->style : &plain);
  }
  return styles;
}

// A typed character takes the style before it, or failing that the one after it, but never from a
// line feed: a new line must not inherit the look of its neighbour.
void style_typed_characters(std::u32string_view text, CharacterStyles& styles) {
  // Going forwards carries a style along a whole stretch of typed characters, since the entry
  // before has just been filled.
  for (std::size_t i = 1; i < styles.size(); ++i) {
    if (!styles[i] && text[i - 1] != U'\n') styles[i] = styles[i - 1];
  }
  // Going backwards fills what is left, such as typing at the start of a line, from the character
  // after it. No entry is null afterwards, and remap dereferences them all.
  for (std::size_t i = styles.size(); i-- > 0;) {
    if (!styles[i]) styles[i] = i + 1 < styles.size() && text[i + 1] != U'\n' ? styles[i + 1] : &plain;
  }
}

}  // namespace

std::vector<std::uint32_t> char_starts(std::string_view text) {
  std::vector<std::uint32_t> starts;
  std::uint32_t offset = 0;
  for (const qlm_base::CodePoint character : qlm_base::CodePoints(text)) {
    starts.push_back(offset);
    offset = qlm_base::saturating_add(offset, width_of(character.value));
  }
  return starts;
}

bool is_boundary(std::string_view text, std::uint32_t offset) {
  return qlm_base::exact_byte_offset_of(text, offset).has_value();
}

bool is_canonical(std::span<const InlineRun> runs) {
  const auto is_idle = [](const InlineRun& run) { return run.len == 0 || run.style.is_plain(); };
  // Checking neighbours is enough: with no empty runs, each ending by the start of the next, the
  // whole list is in order.
  const auto clash = [](const InlineRun& a, const InlineRun& b) {
    return a.end() > b.start || (a.end() == b.start && a.style == b.style);
  };
  return std::ranges::none_of(runs, is_idle) && std::ranges::adjacent_find(runs, clash) == runs.end();
}

bool is_finite(std::span<const InlineRun> runs) {
  return std::ranges::all_of(runs, [](const InlineRun& run) {
    return run.style.color.value_or(black).is_finite() && run.style.highlight.value_or(black).is_finite();
  });
}

std::vector<InlineRun> canonical(std::span<const InlineRun> runs) {
  std::vector<InlineRun> result;
  for (const InlineRun& run : runs) append(result, run.start, run.end(), run.style);
  return result;
}

std::vector<InlineRun> runs_in(std::string_view text, std::span<const InlineRun> runs) {
  if (runs.empty()) return {};
  std::vector<std::uint32_t> boundaries = char_starts(text);
  // The text's length is added as the last boundary. The list is never empty and starts at 0, so
  // there is always a boundary at or before an offset. With boundaries 0, 1, 3, 4, a run over [2,
  // 9) becomes [1, 4).
  boundaries.push_back(qlm_base::saturating_cast<std::uint32_t>(qlm_base::utf16_length(text)));
  const auto boundary_at_or_before = [&](std::uint32_t offset) {
    return *std::prev(std::ranges::upper_bound(boundaries, offset));
  };

  std::vector<InlineRun> sorted(runs.begin(), runs.end());
  // Stable, so of two runs with the same start the one listed first wins the overlap.
  std::ranges::stable_sort(sorted, {}, &InlineRun::start);
  std::vector<InlineRun> result;
  std::uint32_t covered = 0;
  for (const InlineRun& run : sorted) {
    // The overlap stays with the run that came first: [0, 4) and [2, 6) become [0, 4) and [4, 6).
    // A plain run leaves no entry but still covers its range.
    const std::uint32_t start = std::max(boundary_at_or_before(run.start), covered);
    const std::uint32_t end = boundary_at_or_before(run.end());
    append(result, start, end, run.style);
    if (start < end) covered = end;
  }
  return result;
}

std::vector<InlineRun> slice(std::span<const InlineRun> runs, std::uint32_t from, std::uint32_t to,
                             std::uint32_t base) {
  std::vector<InlineRun> result;
  for (const InlineRun& run : runs) {
    const std::uint32_t start = std::max(run.start, from);
    const std::uint32_t end = std::min(run.end(), to);
    // Start is at least from here, so the subtraction cannot wrap. The run [2, 8) sliced to [4, 6)
    // with base 0 becomes [0, 2).
    if (start < end) result.push_back({start - from + base, end - start, run.style});
  }
  return result;
}

std::vector<InlineRun> restyle(std::span<const InlineRun> runs, std::uint32_t start, std::uint32_t end,
                               const Change& change) {
  std::vector<InlineRun> result;
  // Builds the result in three ascending passes: before, inside and after the range. Switching
  // bold off on [2, 4) of a bold [0, 6) leaves [0, 2) and [4, 6).
  for (const InlineRun& run : runs) append(result, run.start, std::min(run.end(), start), run.style);

  // Text without a run has no entry to change, so the gaps get the change applied to a plain
  // style. If that is still plain, append drops it.
  const InlineStyle in_gaps = changed(plain, change);
  std::uint32_t cursor = start;
  // Passing start as the base as well keeps the offsets of the pieces unchanged.
  for (const InlineRun& run : slice(runs, start, end, start)) {
    append(result, cursor, run.start, in_gaps);
    append(result, run.start, run.end(), changed(run.style, change));
    cursor = run.end();
  }
  append(result, cursor, end, in_gaps);

  for (const InlineRun& run : runs) append(result, std::max(run.start, end), run.end(), run.style);
  return result;
}

std::vector<InlineRun> remap(std::string_view old_text, std::span<const InlineRun> runs,
                             std::string_view new_text, std::size_t budget) {
  // Held in a local because the character styles below point into it.
  const std::vector<InlineRun> old_runs = runs_in(old_text, runs);
  if (old_runs.empty()) return {};

  const CharacterStyles old_styles = styles_of(old_text, old_runs);
  const std::u32string characters = qlm_base::to_utf32(new_text);
  // Entries begin as null, which marks a character as typed until the common subsequence pairs it
  // with an old one.
  CharacterStyles styles(characters.size());
  for (const KeptItem kept : common_subsequence(qlm_base::to_utf32(old_text), characters, budget)) {
    styles[kept.new_index] = old_styles[kept.old_index];
  }
  style_typed_characters(characters, styles);

  std::vector<InlineRun> result;
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // Offsets are counted anew from the widths of the new characters, and append joins neighbours
    // of equal style into one run.
    const std::uint32_t end = qlm_base::saturating_add(start, width_of(characters[i]));
    append(result, start, end, *styles[i]);
    start = end;
  }
  return result;
}

}  // namespace inline_runs
}  // namespace qlm_domain
