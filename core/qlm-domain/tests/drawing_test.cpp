/*
 * Checks how a slide's elements become the simpler ones that are drawn, how a layout is chosen and
 * gives out frames, and how a laid-out slide is split into single lines and put back together. The
 * expected frames follow from the default theme, so a change to its margins, gaps or proportions
 * changes the numbers here. Most layout and separating tests start from a fresh announcement(),
 * which lets them compare the slide before and after.
 */
#include "core/qlm-domain/show/layout.h"
#include "core/qlm-domain/tests/slide_builders.h"

namespace qlm_domain {
namespace {

using testing::ElementsAre;
using testing::Optional;

// Arrange::No leaves the frames as the element gives them, so a test sees only the pieces that
// drawing adds.
std::vector<Element> drawn(Element element) {
  return default_theme().drawn_from(slide_of({std::move(element)}), Arrange::No).elements;
}

// A title over two body lines, beside a countdown, with bold running across the first break.
Slide announcement() {
  TextElement words = words_element("Title\none\ntwo");
  // Only the first line is given a level; the two lines after it count as body text.
  words.line_levels = {LineLevel::Title};
  // Five characters from position 3 cover "le", the line break and "on".
  words.inline_runs = {{3, 5, bold}};
  words.link = TextLinkId{9};
  Slide slide = slide_of({words, countdown_box()});
  slide.builds = {{0}, {1}};
  return slide;
}

TEST(Drawing, ADimmedPictureGainsAVeil) {
  ImageElement image = picture();
  EXPECT_EQ(drawn(image).size(), 1U);
  image.dim = 0.4F;
  EXPECT_EQ(drawn(image),
            (std::vector<Element>{image, ShapeElement{.frame = whole_canvas, .fill = {0, 0, 0, 0.4F}}}));
}

// The caption takes the lowest 0.06 of the frame, leaving 0.34 for the code. A square that tall is
// 0.34 * 9 / 16 = 0.19125 wide on a 16:9 canvas, and centring it in the width of 0.3 puts it at
// 0.654375.
TEST(Drawing, AQrElementBecomesAQuietZoneModulesAndACaption) {
  const auto elements = drawn(QrElement{.url = "HELLO", .frame = {0.6F, 0.1F, 0.3F, 0.4F}});
  EXPECT_THAT(*frame_of(elements.front()), near_rect(0.654375F, 0.1F, 0.19125F, 0.34F));
  // The code is 21 modules wide with one quiet module on each side, which makes 23.
  const float across = 0.19125F / 23;
  const float down = 0.34F / 23;
  // The top edge of the first finder pattern.
  EXPECT_THAT(*frame_of(elements[1]), near_rect(0.654375F + across, 0.1F + down, 7 * across, down));
  EXPECT_THAT(*frame_of(elements.back()), near_rect(0.6F, 0.44F, 0.3F, 0.06F));
  EXPECT_EQ(*text_at(elements, elements.size() - 1).static_text(), "HELLO");

  // Without a URL there is nothing to encode, and a single empty text stands in for the code.
  const auto without_code = drawn(QrElement{.frame = whole_canvas});
  ASSERT_EQ(without_code.size(), 1U);
  EXPECT_EQ(*text_at(without_code, 0).static_text(), "");
}

TEST(Drawing, ALowerThirdIsABandAndTwoLines) {
  LowerThird third{.name = "Jane", .title = "Pastor", .shows = LowerThirdShows::Name};
  auto elements = drawn(third);
  EXPECT_THAT(*frame_of(elements.at(0)), near_rect(0.04875F, 0.74F, 0.9025F, 0.16F));
  EXPECT_FALSE(text_at(elements, 1).style.effects.background_fill);
  // The line that is not shown stays as an empty text, so the indexes of the pieces do not shift.
  EXPECT_EQ(*text_at(elements, 2).static_text(), "");

  third.frame = Rect{0.1F, 0.5F, 0.4F, 0.2F};
  elements = drawn(third);
  // The two lines share the height 7 to 5: 0.2 * 7 / 12 is 0.116667.
  EXPECT_THAT(text_at(elements, 1).frame, near_rect(0.1F, 0.5F, 0.4F, 0.116667F));
  EXPECT_THAT(text_at(elements, 2).frame, near_rect(0.1F, 0.616667F, 0.4F, 0.083333F));
  EXPECT_EQ(drawn(LowerThird{}).size(), 2U);
}

TEST(Layout, AStoredChoiceHoldsOnlyWhileTheContentFitsIt) {
  using enum LayoutKind;
  // Each row gives the content, the stored choice if any, and the expected result. A stored
  // Spotlight holds beside a code with one line, but gives way once a countdown has two lines.
  // Free is not kept for five lines, which fall back to Top.
  const struct {
    layout::Content content;
    std::optional<LayoutKind> stored;
    layout::Choice expected;
  } cases[] = {
      {{.lines = 2, .chars = 90}, {}, {Centred}},
      {{.lines = 3, .titles = 1, .chars = 30}, {}, {Centred}},
      {{.lines = 3, .chars = 100}, {}, {Left}},
      {{.lines = 2, .chars = 221}, {}, {Top}},
      {{.lines = 5, .chars = 30}, Free, {Top}},
      {{.lines = 1, .countdown = true}, {}, {Spotlight}},
      {{.lines = 2, .countdown = true}, Spotlight, {TextLeft}},
      {{.lines = 1, .qr = true}, Centred, {TextLeft}},
      {{.lines = 1, .qr = true}, Spotlight, {Spotlight, true}},
  };
  // The pointer difference is the row's index, which names the failing row.
  for (const auto& one : cases)
    EXPECT_EQ(layout::resolve(one.content, one.stored), one.expected) << &one - cases;
}

TEST(Layout, BlocksShareTheSideAndMakeRoomForALowerThird) {
  const auto frames_of = [](std::vector<Element> elements, LayoutKind kind) {
    const Slide slide = slide_of(std::move(elements));
    // The dereference needs a slide that can be read as a text slide, which holds for these even
    // though they have no words.
    return default_theme().frames_of(*read_text_slide(slide), kind);
  };
  const SlideFrames column = frames_of({QrElement{}, countdown_box()}, LayoutKind::TextLeft);
  // The column is 0.83 tall without its gap of 0.03 and is split 3 to 2, into 0.498 and 0.332.
  EXPECT_THAT(column.qr, Optional(near_rect(0.6032F, 0.07F, 0.3268F, 0.498F)));
  EXPECT_THAT(column.countdown, Optional(near_rect(0.6032F, 0.598F, 0.3268F, 0.332F)));

  const SlideFrames row = frames_of({QrElement{}, countdown_box(), LowerThird{}}, LayoutKind::Stacked);
  // Side by side, each block gets (0.86 - 0.03) / 2 = 0.415 of the width. Downwards the heights
  // 0.32, 0.29 and 0.19 with two gaps of 0.03 fill the space from 0.07 to 0.93.
  EXPECT_THAT(row.countdown, Optional(near_rect(0.515F, 0.07F, 0.415F, 0.32F)));
  EXPECT_THAT(row.words, near_rect(0.07F, 0.42F, 0.86F, 0.29F));
  EXPECT_THAT(row.lower_third, Optional(near_rect(0.07F, 0.74F, 0.86F, 0.19F)));
}

TEST(Layout, LevelsSplitTheWordsIntoBoxesThatRememberTheirSource) {
  const DrawnSlide slide = default_theme().drawn_from(announcement(), Arrange::Yes);
  // The title keeps the place of the original words and the body is appended at the end, so the
  // countdown keeps its index. Both text boxes name element 0 as their source.
  EXPECT_THAT(slide.origins, ElementsAre(0, 1, 0));
  EXPECT_EQ(text_at(slide.elements, 0).style.font.weight, 700);
  const TextElement& body = text_at(slide.elements, 2);
  EXPECT_EQ(*body.static_text(), "one\ntwo");
  EXPECT_THAT(body.frame, near_rect(0.07F, 0.464F, 0.5032F, 0.288F));
  // The body starts at position 6 of the original text, so of the run from 3 to 8 only its last
  // two characters remain, counted from the body's own start.
  EXPECT_THAT(body.inline_runs, ElementsAre(InlineRun{0, 2, bold}));
  EXPECT_FALSE(body.link);

  EXPECT_THAT(text_at(default_theme().drawn_from(announcement(), Arrange::No).elements, 0).frame,
              near_rect(0.05F, 0.1F, 0.9F, 0.8F));
}

TEST(Layout, GroupsTallerThanTheFrameShrinkToFillIt) {
  const Lines lines(10, "line");
  const std::vector<layout::LineGroup> groups{{LineLevel::Title, lines}, {LineLevel::Body, lines}};
  // The groups meet at 0.55 and fill the height of 0.5 exactly. Equal line counts still give the
  // title 3 parts to the body's 2.
  EXPECT_THAT(layout::stacked(groups, {}, {0, 0.25F, 1, 0.5F}, VAlign::Middle, 2),
              ElementsAre(near_rect(0, 0.25F, 1, 0.3F), near_rect(0, 0.55F, 1, 0.2F)));
}

TEST(Separating, EachLineStaysWhereTheLayoutDrewIt) {
  const Slide apart = default_theme().separated(announcement()).value();
  // Once split into several text boxes, the slide no longer reads as a text slide.
  EXPECT_FALSE(read_text_slide(apart));
  // Title, two body lines and countdown make four elements, and each gets a build of its own.
  EXPECT_THAT(apart.builds, ElementsAre(Build{0}, Build{1}, Build{2}, Build{3}));

  const auto after = default_theme().drawn_from(apart, Arrange::Yes).elements;
  const auto before = default_theme().drawn_from(announcement(), Arrange::Yes).elements;
  EXPECT_EQ(after.at(0), before.at(0));
  // The body's height of 0.288 is halved between its two lines, so the second starts at 0.464 +
  // 0.144 = 0.608.
  EXPECT_THAT(text_at(after, 1).frame, near_rect(0.07F, 0.464F, 0.5032F, 0.144F));
  EXPECT_THAT(text_at(after, 2).frame, near_rect(0.07F, 0.608F, 0.5032F, 0.144F));
  EXPECT_EQ(after.at(3), before.at(1));

  // What the layout did not decide still follows the theme.
  const auto larger = default_theme().styled({.size = 2}).drawn_from(apart, Arrange::Yes).elements;
  EXPECT_FLOAT_EQ(text_at(larger, 0).style.size, 0.36F);
}

TEST(Separating, TidyingBringsBackTheWordsLevelsRunsAndBuilds) {
  Slide apart = default_theme().separated(announcement()).value();
  // A blank text is expected to vanish together with its build instead of adding an empty line.
  apart.elements.emplace_back(words_element(" "));
  apart.builds.push_back({4});

  Slide expected = announcement();
  // Separating wrote the laid-out frames into the elements. Tidying keeps those of the first line
  // and the countdown, so only the frames differ from the original.
  std::get<TextElement>(expected.elements[0]).frame = text_at(apart.elements, 0).frame;
  std::get<TextElement>(expected.elements[1]).frame = text_at(apart.elements, 3).frame;
  EXPECT_EQ(layout::tidied(apart), expected);

  // A shape has no place in a text slide, so tidying gives nothing rather than losing it.
  apart.elements.emplace_back(ShapeElement{});
  EXPECT_FALSE(layout::tidied(apart));
}

}  // namespace
}  // namespace qlm_domain
