/*
 * Covers slides that can be edited as plain text and the way edits made there find their way back.
 * A slide is first read as a text slide or refused with a reason; a show is then rendered to text,
 * parsed again, and its typed slides matched to the earlier ones so that ids, line levels and
 * block places carry over. The closing tests take up static text, reveal steps and the keys under
 * which edits coalesce.
 */
#include "core/qlm-domain/show/show.h"

#include "core/qlm-domain/show/edit_verbs.h"
#include "core/qlm-domain/show/show_text.h"
#include "core/qlm-domain/tests/slide_builders.h"

namespace qlm_domain {
namespace {

using testing::ElementsAre;

// In a match list this marks a typed slide that no earlier slide answers to.
constexpr std::optional<std::size_t> added;

// Each character is a one-line slide; '#' is a placed one.
template <typename AnyLines>
std::vector<AnyLines> slides(std::string_view letters) {
  std::vector<AnyLines> all;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    all.emplace_back().emplace_back(letters[i] == '#' ? placed_line : letters.substr(i, 1));
  }
  return all;
}

auto matched(std::string_view before, std::string_view after) {
  return match_around_placed(slides<Lines>(before), slides<TypedLines>(after));
}

TEST(TextSlide, TheFirstOffendingElementSaysWhyASlideIsNotOne) {
  using enum NotTextReason;
  // The picture that starts at 0.001 no longer fills the canvas, so it is no background. In the
  // last case the second picture is reached before the shape, and TwoOfAKind is the reason given
  // rather than NotText.
  const struct {
    std::vector<Element> elements;
    NotTextReason reason;
  } cases[] = {
      {{words_element(" \n")}, EmptySlide},
      {{words_element("a\n \nb")}, BlankLine},
      {{words_element("a"), words_element("b")}, NotText},
      {{picture({0.001F, 0, 1, 1})}, NotText},
      {{TextElement{.content = CountdownToken{}, .placed = PlacedBox{}}}, NotText},
      {{picture(), picture(), ShapeElement{}}, TwoOfAKind},
  };
  for (const auto& one : cases) {
    const auto read = read_text_slide(slide_of(one.elements));
    // This has to stop the test, because error() may not be called on a result that holds a value.
    ASSERT_FALSE(read) << &one - cases;
    EXPECT_EQ(read.error(), one.reason) << &one - cases;
  }
}

TEST(TextSlide, BlocksWithoutAStoredPlaceGoBelowTheWords) {
  using enum BlockKind;
  // The newlines around the words count for nothing, which leaves three lines. The countdown's
  // first entry, 5, lies past them and lands at 3, and its second entry does not count. The lower
  // third has no element and drops out; the background has no entry and goes to 3.
  Slide slide = slide_of({picture(), words_element("\na\nb\nc\n"), QrElement{}, countdown_box()});
  slide.block_lines = {{Countdown, 5}, {LowerThird, 0}, {Qr, 1}, {Countdown, 0}};
  EXPECT_THAT(read_text_slide(slide)->placed(),
              ElementsAre(BlockLine{Qr, 1}, BlockLine{Countdown, 3}, BlockLine{Background, 3}));
}

TEST(ShowText, EverySortOfSlideSurvivesTheRoundTrip) {
  Show show{
      .slides = {slide_of({words_element("a\r\nb")}), slide_of({picture()}), slide_of({ShapeElement{}})}};
  EXPECT_EQ(show.render_text(), "a\nb\n\n\uFFFC\n\n\uFFFC\uFFFC");
  EXPECT_EQ(show.text_ranges(), (std::vector<LineRange>{{0, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(parse_text(*show.render_text()),
            (std::vector<TypedLines>{{"a", "b"}, {"\uFFFC"}, {"\uFFFC\uFFFC"}}));

  // One slide that cannot be written as text withholds the text of the whole show.
  show.slides[1] = slide_of({words_element("")});
  EXPECT_EQ(show.text_blocker(), (TextBlocker{1, NotTextReason::EmptySlide}));
  EXPECT_EQ(show.render_text(), std::nullopt);
}

TEST(ShowText, StrayMarkersAndExtraBlankLinesDisappear) {
  // A marker inside a line is removed, and a line of markers under words vanishes. The leading
  // space stays, and a line of spaces separates slides as an empty one does.
  EXPECT_EQ(parse_text("\n a\uFFFCb\n\uFFFC\uFFFC\n\n \n\nc\n"), (std::vector<TypedLines>{{" ab"}, {"c"}}));
  EXPECT_TRUE(parse_text(" \n").empty());
}

TEST(ShowText, UnchangedSlidesKeepTheirIdentityAndChangedOnesPairByPosition) {
  EXPECT_EQ(matched("ABC", "AXC"), (SlideMatches{0, 1, 2}));
  EXPECT_EQ(matched("AB", "XAB"), (SlideMatches{added, 0, 1}));
  // A and B are unchanged and split the list into stretches that pair off from their start. X
  // takes P and Y is new; Z takes Q and R is dropped; W has nothing left to take.
  EXPECT_EQ(matched("PAQRB", "XYAZBW"), (SlideMatches{0, added, 1, 2, 4, added}));
  // The placed slide is a fixed point. A now stands on its other side, so it counts as new
  // although its words are unchanged.
  EXPECT_EQ(matched("A#B", "#AB"), (SlideMatches{1, added, 2}));
  EXPECT_EQ(matched("A#B", "AB").error(), (PlacedMismatch{1, 0}));
}

TEST(ShowText, LevelsAndBlocksFollowTheirLines) {
  using enum LineLevel;
  const Lines before{"a", "b", "c"};
  // The stored levels may stop short of the lines, and the rest are body. Line b takes its heading
  // along to index 2, and the body levels after it are not written out.
  EXPECT_THAT(levels_kept(before, std::vector{Body, Heading}, {"new", "x", "b", "c", "d"}),
              ElementsAre(Body, Body, Heading));

  const auto line_after = [&](std::uint32_t line, const TypedLines& after) {
    // A block's line is the number of lines above it, so 2 places it between b and c. It follows c
    // down to 4, falls to the end when c is gone, and at 3 stays under c even when d is added.
    return block_lines_kept(before, std::vector{BlockLine{BlockKind::Qr, line}}, after).at(0).line;
  };
  EXPECT_EQ(line_after(2, {"x", "y", "a", "b", "c"}), 4U);
  EXPECT_EQ(line_after(2, {"x", "a"}), 2U);
  EXPECT_EQ(line_after(3, {"a", "b", "c", "d"}), 3U);
  EXPECT_EQ(line_after(2, {}), 0U);
}

TEST(Slide, StaticTextSkipsReferencesCreditsAndTokens) {
  const Slide slide =
      slide_of({words_element("a"), TextElement{.content = "John 3", .role = TextRole::ScriptureRef},
                TextElement{.content = "©", .placed = PlacedBox{.role = TextRole::Credit}}, countdown_box(),
                TextElement{.content = "b"}});
  EXPECT_EQ(slide.static_text(), "a\nb");
}

TEST(Slide, RepeatedAndDanglingBuildsTakeNoStep) {
  // Element 2 appears at step 1 and element 0 at step 2. The second {2} and the {7}, which is
  // beyond the four elements, use up no step. Zero marks an element without a build.
  const Slide slide{.elements = std::vector<Element>(4), .builds = {{2}, {2}, {7}, {0}}};
  EXPECT_EQ(slide.reveal_steps(), (RevealSteps{{2, 0, 1, 0}, 2}));
}

TEST(EditVerbs, OnlyContinuousSettingsCoalesce) {
  EXPECT_EQ(coalesce_key(ElementSetting::Title, ShowId{42}, 0, 3), "show:42:slides[0].elements[3].Subtitle");
  EXPECT_EQ(coalesce_key(ElementSetting::Fill, ShowId{42}, 0, 3), std::nullopt);
}

}  // namespace
}  // namespace qlm_domain
