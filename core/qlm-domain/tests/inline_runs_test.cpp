/*
 * Checks the styled runs inside a text: clipping them to it, restyling a range and carrying them
 * through an edit. A run is a start and a length, and an emoji such as 😀 counts as two positions.
 * Results are expected in order, without overlaps, and with touching runs of equal style joined.
 */
#include "core/qlm-domain/tests/slide_builders.h"

namespace qlm_domain::inline_runs {
namespace {

using Runs = std::vector<InlineRun>;

TEST(InlineRuns, ClippingKeepsWholeCharactersAndResolvesOverlaps) {
  EXPECT_FALSE(is_boundary("😀a", 1));
  // The run starts in the middle of the emoji, so it widens to take in the whole character.
  EXPECT_EQ(runs_in("😀a", Runs{{1, 2, bold}}), (Runs{{0, 3, bold}}));
  // The huge length is cut to the text's end, the overlap goes to bold, and the run starting at 20
  // disappears.
  EXPECT_EQ(runs_in("abcdefgh", Runs{{3, 0xFFFFFFFF, italic}, {0, 5, bold}, {20, 1, bold}}),
            (Runs{{0, 5, bold}, {5, 3, italic}}));
  EXPECT_EQ(runs_in("abcdefgh", Runs{{0, 5, bold}, {3, 5, bold}}), (Runs{{0, 8, bold}}));
  EXPECT_FALSE(is_canonical(Runs{{0, 5, bold}, {5, 3, bold}}));
}

TEST(InlineRuns, APressChangesOnlyItsRange) {
  const SetFlag embolden{&InlineStyle::bold, true};
  const InlineStyle both{.bold = true, .italic = true};
  // The range is a start and an exclusive end, unlike a run's start and length.
  EXPECT_EQ(restyle(Runs{{0, 4, italic}}, 2, 6, embolden),
            (Runs{{0, 2, italic}, {2, 2, both}, {4, 2, bold}}));
  EXPECT_EQ(restyle(Runs{{0, 2, bold}, {4, 2, bold}}, 2, 4, embolden), (Runs{{0, 6, bold}}));
  EXPECT_EQ(restyle(Runs{{0, 6, both}}, 2, 4, ClearAll{}), (Runs{{0, 2, both}, {4, 2, both}}));
  EXPECT_EQ(restyle({}, 1, 2, SetColor{&InlineStyle::highlight, white}),
            (Runs{{1, 1, {.highlight = white}}}));
}

TEST(InlineRuns, StylesFollowTheirCharactersThroughAnEdit) {
  const struct {
    const char* why;
    const char* before;
    Runs runs;
    const char* after;
    Runs expected;
  } cases[] = {
      {"typing inside a run", "one two", {{4, 3, bold}}, "one tw😀o", {{4, 5, bold}}},
      {"typing after plain text", "one two", {{4, 3, bold}}, "one big two", {{8, 3, bold}}},
      {"the start of a line takes what follows", "a\nb", {{2, 1, bold}}, "a\nxb", {{2, 2, bold}}},
      {"a new line starts plain", "a", {{0, 1, bold}}, "a\nb", {{0, 2, bold}}},
      {"edits at both ends", "a MID z", {{2, 3, bold}}, "bb MID yy", {{3, 3, bold}}},
  };
  for (const auto& one : cases) EXPECT_EQ(remap(one.before, one.runs, one.after), one.expected) << one.why;
  // The last argument limits the work spent on matching. Beyond it the styles are dropped rather
  // than put on the wrong characters.
  EXPECT_EQ(remap("a MID z", Runs{{2, 3, bold}}, "bb MID yy", 10), Runs{}) << "past the budget";
}

}  // namespace
}  // namespace qlm_domain::inline_runs
