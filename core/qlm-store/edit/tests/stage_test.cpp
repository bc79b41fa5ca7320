/*
 * Drives the stage's edits the way a user would, on a sample show held by the fixture. Each step
 * expands a stage op into document edits against the current deck, applies them, and leaves the
 * result for the next step. Tests then measure boxes on a freshly built stage, look at the stored
 * elements, or check that no edits came out at all. The typing test also reads raw text without
 * writing it.
 */
#include "core/qlm-store/edit/stage/stage.h"

#include <gtest/gtest.h>

#include "core/qlm-store/edit/stage/typing.h"
#include "tests/support/store/documents.h"

namespace qlm_store::edit {
namespace {

using namespace samples;
using Kind = StageElementKind;

// The test framework builds a new fixture for each test, so changes to the deck do not carry over
// between tests.
class StageTest : public testing::Test {
 protected:
  // Expanding alone changes nothing; the deck moves on only through the assignment. When expand
  // refuses by throwing, that assignment is not reached and the deck stays as it was.
  StageExpansion run(std::uint32_t slide, const StageOp& op) {
    StageExpansion expansion = expand(cascade(), slide, deck.slides[slide], op);
    deck = edited(deck, expansion.edits);
    return expansion;
  }

  // Builds the stage anew from the present deck. The result is a copy, so a rect read before a run
  // still tells where the box used to be.
  Rect box(std::uint32_t slide, std::uint32_t index) {
    return Stage{cascade(), slide, deck.slides[slide]}.box_of(index);
  }

  // Throws when the index is out of range or the element is of another kind. The reference points
  // into the deck, so don't hold it across a run, which replaces the deck.
  template <typename Wanted>
  const Wanted& element(std::size_t slide, std::size_t index) {
    return std::get<Wanted>(deck.slides[slide].elements.at(index));
  }

  StageCascade cascade() {
    // Every text element is reported as fitted at 0.07, which makes sizes in these tests
    // independent of real text layout.
    return {resolved, deck.style, [](const TextElement&) { return std::optional(0.07F); }};
  }

  const ResolvedTheme resolved = qlm_domain::theme::resolve(Theme::default_presentation());
  Show deck = show();
};

Rect moved(Rect rect, float across) {
  rect.x += across;
  return rect;
}

TEST_F(StageTest, DraggingWordsSeparatesThemAndASecondDragWorks) {
  const Rect words = box(0, 0);
  const StageExpansion first = run(0, PlaceBoxes{{{0, Kind::Text}}, words, moved(words, 0.02F)});
  // One text element went in and two come back selected, so later steps address the words by a new
  // index.
  EXPECT_EQ(first.elements, (Indices{0, 1}));
  EXPECT_EQ(first.step, StageStep::Move);

  const Rect line = box(0, 1);
  run(0, PlaceBoxes{{{1, Kind::Text}}, line, moved(line, -0.05F)});
  EXPECT_NEAR(box(0, 1).x, words.x - 0.03F, 1e-5);
  // Having a box of its own does not cut the words off from the role they take their style from.
  EXPECT_EQ(element<TextElement>(0, 1).followed_role(), TextRole::Lyrics);
}

TEST_F(StageTest, DraggingOneBlockOfAWordlessSlideMovesItFromWhereItWasDrawn) {
  deck.slides[0].elements.clear();
  run(0, InsertNewElement{.kind = Kind::Countdown, .timer = TimerId{1}});
  run(0, InsertNewElement{Kind::Qr});
  run(0, SetElementValue{{1, Kind::Qr}, ElementSetting::Url, "https://example.org"s});
  // Both rects are taken before the drag, as reading them later would measure the new layout.
  const Rect countdown = box(0, 0);
  const Rect code = box(0, 1);

  run(0, PlaceBoxes{{{0, Kind::Countdown}}, countdown, moved(countdown, 0.01F)});
  EXPECT_NEAR(box(0, 0).x, countdown.x + 0.01F, 1e-5);
  EXPECT_NEAR(box(0, 0).w, countdown.w, 1e-5);
  // The block that was not dragged gets a wider tolerance, 0.01 against 1e-5, but must stay about
  // where it was drawn.
  EXPECT_NEAR(box(0, 1).centre().x, code.centre().x, 0.01);
}

TEST_F(StageTest, ACountdownBesideABoxOfWordsKeepsToTheCorner) {
  deck.slides[0].elements.clear();
  run(0, InsertNewElement{Kind::Text});
  const Rect words = box(0, 0);
  run(0, InsertNewElement{.kind = Kind::Countdown, .timer = TimerId{1}});
  const Rect countdown = box(0, 1);
  // From 0.72 with a width of 0.22 the countdown ends at 0.94, short of the right edge.
  EXPECT_NEAR(countdown.x, 0.72F, 1e-5);
  EXPECT_NEAR(countdown.w, 0.22F, 1e-5);
  EXPECT_GE(countdown.x, words.right()) << "the countdown covers the box of words";
  EXPECT_EQ(box(0, 0), words);
}

TEST_F(StageTest, ATypedEdgeIsHeldOnTheCanvas) {
  const StageElement shape{1, Kind::Shape};
  EXPECT_TRUE(run(1, SetBoxEdge{shape, BoxEdge::X, 20.4F}).edits.empty());
  run(1, SetBoxEdge{shape, BoxEdge::X, 120});
  EXPECT_EQ(run(1, SetBoxEdge{shape, BoxEdge::Width, 2}).step, StageStep::Resize);
  // Measured after both edits: typing 120 ends at x = 0.7 and typing 2 at a width of 0.05, so the
  // shape spans 0.7 to 0.75.
  EXPECT_NEAR(box(1, 1).x, 0.7F, 1e-6);
  EXPECT_NEAR(box(1, 1).w, 0.05F, 1e-6);
}

TEST_F(StageTest, Refusals) {
  const StageElement video{2, Kind::Video};
  const std::string not_offered = "the element's panel does not offer that value";
  // On this slide the picture is element 0, the shape 1, the video 2 and the code 3, so 4 is the
  // first index with nothing behind it. Since a refusal leaves the deck alone, the cases don't
  // affect each other.
  const std::pair<StageOp, std::string> cases[] = {
      {RemoveBoxes{{{4, Kind::Text}}}, "no element 4 on the slide"},
      {RemoveBoxes{{{0, Kind::Video}}}, "element 0 is a Picture, not the Video the edit was made for"},
      {PlaceBoxes{{video}, {}, {0, 0, -1, 0}}, "a rect is a finite rect of no negative size"},
      {SetBoxEdge{{0, Kind::Picture}}, "element 0 draws no box"},
      {UseAsBackground{video}, "the slide has its one background already"},
      {ReplaceMedia{{1, Kind::Shape}, MediaId{9}}, "only a picture or video box becomes the background"},
      {InsertNewElement{Kind::Qr}, "the slide has its one of this kind already"},
      {InsertNewElement{Kind::Picture, MediaId{9}}, not_offered},
      {ArrangeBox{{0, Kind::Picture}}, not_offered},
      {SetElementValue{video, ElementSetting::Volume, 1.5F}, not_offered},
      {SetElementValue{video, ElementSetting::Fit, "Cover"s}, not_offered},
      {SetElementValue{video, ElementSetting::Url, "u"s}, not_offered},
  };
  for (const auto& [op, sentence] : cases) EXPECT_EQ(refusal_of([&] { run(1, op); }), sentence);
}

TEST_F(StageTest, PanelValuesWriteOnlyADifference) {
  // A red part of 0.001 is too small a difference to be written.
  EXPECT_TRUE(
      run(1, SetElementValue{{1, Kind::Shape}, ElementSetting::Fill, Rgba{0.001F, 0, 0, 1}}).edits.empty());
  run(1, SetElementValue{{2, Kind::Video}, ElementSetting::Plays, false});
  // The panel's value is stored inverted: not playing means hold.
  EXPECT_TRUE(element<VideoElement>(1, 2).hold);

  const StageElement clock{run(1, InsertNewElement{Kind::Clock}).elements.at(0), Kind::Clock};
  run(1, SetElementValue{clock, ElementSetting::Seconds, true});
  run(1, SetElementValue{clock, ElementSetting::TwelveHour, true});
  // The second setting must keep what the first one wrote, so the format has both the seconds and
  // the AM/PM mark.
  EXPECT_EQ(element<TextElement>(1, clock.index).token<ClockToken>()->format, "%I:%M:%S %p");
}

TEST_F(StageTest, ASizeIsComparedWithTheFittedOneAndStopsTheShrinking) {
  EXPECT_TRUE(run(2, RestyleBoxes{{{0, Kind::Text}}, {.size = 0.07F}, {LookField::Size}}).edits.empty());
  // Only the listed fields of the look are written. Black is given but not listed, so the color
  // must stay unset.
  run(2, RestyleBoxes{{{0, Kind::Text}}, {.size = 0.2F, .color = black}, {LookField::Size}});
  const PlacedBox placed = element<TextElement>(2, 0).placed.value();
  EXPECT_EQ(placed.size, 0.2F);
  EXPECT_EQ(placed.color, std::nullopt);
  // With shrinking left on, the 0.2 just chosen could still be drawn smaller.
  EXPECT_EQ(placed.autofit, AutoFit(NoAutoFit{}));

  run(2, SetElementValue{{0, Kind::Text}, ElementSetting::TooLong, true});
  EXPECT_EQ(element<TextElement>(2, 0).placed->autofit, AutoFit(ShrinkToFit{}));
}

TEST_F(StageTest, AFileOfTheOtherKindKeepsTheBox) {
  const Rect frame = box(1, 2);
  run(1, ReplaceMedia{{2, Kind::Video}, MediaId{9}, false});
  // Comparing the whole element also shows that nothing else of the video was carried over.
  EXPECT_EQ(element<ImageElement>(1, 2), (ImageElement{MediaId{9}, frame}));
}

TEST_F(StageTest, ArrangingKeepsOrderAndStaysOverTheBackground) {
  const Slide& slide = deck.slides[1];
  using Moves = std::vector<IndexMove>;
  // Moves apply one after another. From 0 1 2 3, taking 3 to 1 gives 0 3 1 2, and again gives 0 2
  // 3 1: the pair keeps its order and the background stays at 0.
  EXPECT_EQ(rearranged(slide, {2, 3}, Toward::Back).moves, (Moves{{3, 1}, {3, 1}}));
  EXPECT_EQ(rearranged(slide, {2, 1}, Toward::Front).moves, (Moves{{1, 3}, {1, 3}}));
  // One move is enough: the box above the pair, 3, goes beneath it.
  EXPECT_EQ(rearranged(slide, {1, 2}, Toward::Forward).moves, (Moves{{3, 1}}));
  // The shape already lies directly over the background, so there is no lower place for it.
  EXPECT_TRUE(run(1, ArrangeBox{{1, Kind::Shape}, Toward::Backward}).edits.empty());
  EXPECT_EQ(run(1, ArrangeBox{{3, Kind::Qr}, Toward::Back}).elements, Indices{1});
  EXPECT_EQ(stage_kind_of(deck.slides[1].elements[1]), Kind::Qr);
}

TEST_F(StageTest, TypingCleansWordsAndEnterDependsOnTheSlide) {
  const TypingRead arranged = TypingRead::of(deck.slides[0], 0, "a\r\n \rb\uFFFCc\vd\r");
  // Both kinds of return and the vertical tab become line breaks, the object placeholder is
  // dropped, and so is the final break. What is written also loses the blank line.
  EXPECT_EQ(arranged.typed, "a\n \nbc\nd");
  EXPECT_EQ(arranged.written, "a\nbc\nd");
  EXPECT_EQ(arranged.enter, TypingEnter::Line);

  run(1, InsertTypedBox{"Title", 0});
  EXPECT_FLOAT_EQ(*element<TextElement>(1, 4).placed->size, 0.096F);
  EXPECT_EQ(TypingRead::of(deck.slides[1], 4, "Title").enter, TypingEnter::Box);
  run(1, InsertBoxUnder{{4, Kind::Text}});
  EXPECT_NEAR(box(1, 5).y, box(1, 4).bottom() + 0.008F, 1e-6);

  const TypingRead empty = TypingRead::of(deck.slides[1], 5, " ", true);
  // Blank text writes nothing: Enter stays put, leaving undoes the box, and the way back leads to
  // box 4, the one above.
  EXPECT_EQ(std::tuple(empty.writes, empty.enter, empty.back_to, empty.leave),
            std::tuple(false, TypingEnter::Stay, 4U, TypingLeave::Undo));
}

}  // namespace
}  // namespace qlm_store::edit
