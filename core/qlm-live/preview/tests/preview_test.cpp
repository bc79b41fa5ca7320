/*
 * Checks the preview builders and the transition preview on a deck of three short slides, with
 * real text layout and no live state. Each test adjusts the fixture's slides or themes, builds a
 * scene and inspects its layers, stage scene, cover or clock. The transition tests go through at,
 * which fixes everything but the moment, the progress and the kind.
 */
#include "core/qlm-live/preview/preview.h"

#include <gmock/gmock.h>

#include "core/qlm-live/preview/transition_preview.h"
#include "core/qlm-text/fonts/font_db.h"

namespace qlm_live::preview {
namespace {

using testing::ElementsAre;
using testing::SizeIs;
using Moment = TransitionPreviewMoment;

constexpr MediaId clip{7};
constexpr Dimensions size{640, 360};

TextElement words(TextContent content) { return {.content = std::move(content), .frame = whole_canvas}; }

class PreviewScenes : public testing::Test {
 protected:
  PreviewScenes() {
    // Slide ids run from 1 while deck indices run from 0, so index 1 is SlideId(2).
    for (const char* text : {"one", "two\nlines", "three"}) {
      slides.push_back({.slide = SlideId(slides.size() + 1), .text = text, .elements = {words(text)}});
    }
    // Gives the theme after the transition a background of its own.
    next_theme.background = SolidContent{white};
  }

  // The view borrows the slides, so it is made afresh for each call and sees what a test has
  // changed since.
  DeckView deck() const { return {.slides = slides, .attributes = {{"title", "A Song"}}}; }

  std::optional<PreviewScene> at(Moment moment, float progress,
                                 TransitionKind kind = TransitionKind::Dissolve) {
    // With a duration of 800 ms, a progress of 0.25 falls at 200 ms.
    return build_transition({deck(), theme, next_theme, LogoPicture{clip}}, moment,
                            {kind, 800 * millisecond_ns}, size, progress, layout);
  }

  // Declared before layout, which is constructed from it; members are initialised in this order.
  qlm_text::LayoutEngine engine{std::make_shared<qlm_text::FontDb>()};
  qlm_text::MeasureLayout layout{engine};
  std::vector<ResolvedSlide> slides;
  ResolvedTheme theme;
  ResolvedTheme next_theme;
};

TEST_F(PreviewScenes, AVideoBackgroundBecomesItsPosterOnceThereIsOne) {
  theme.background = MediaContent{clip};
  for (const bool ready : {false, true}) {
    const MediaLookups media{[=](MediaId) { return ready; }, [](MediaId) { return MediaKind::Video; }};
    const LayerSlot background =
        build(deck(), 0, theme, size, media, layout).value().scene.layers[LayerKind::Background];
    EXPECT_TRUE(background.shows(ready ? poster_id(clip) : clip));
    EXPECT_EQ(background.media_kind, ready ? MediaKind::Image : MediaKind::Video);
  }
  // The deck has indices 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(build(deck(), 3, theme, size, {}, layout));
}

TEST_F(PreviewScenes, AStagePreviewPutsItsWordsInTheStageScene) {
  // The stage element asks for the next slide's words, so a preview of slide 0 must show the text
  // of slide 1.
  theme.stage_elements = {words(NextSlideText{})};
  const SceneSnapshot scene = build_stage(deck(), 0, theme, ThemeId(2), size, {}, layout).value().scene;
  EXPECT_EQ(scene.layers[LayerKind::Slide].text, nullptr);
  EXPECT_EQ(scene.stage_scenes.at(preview_output)->elements.at(0).key.text, "two\nlines");
}

TEST_F(PreviewScenes, TextsAndLinesNameTheirElements) {
  // The shape in front has no text: it is absent from the texts, yet it makes the first text
  // element number 1.
  slides[1].elements = {ShapeElement{}, words("two\nlines"), words(AttributeToken{"title"})};
  EXPECT_THAT(document_texts(deck(), 1).value(), ElementsAre("two\nlines", "A Song"));
  const auto lines = slide_text_lines(deck(), 1, theme, engine).value();
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_EQ(lines[0].element, 1U);
  EXPECT_THAT(lines[0].lines, SizeIs(2));
}

TEST_F(PreviewScenes, AClipStillTakesTheAspectOfItsSize) {
  EXPECT_EQ(build_clip_still(clip, 0, {3840, 2160}).value().scene.canvas, (CanvasAspect{16, 9}));
  // One more than 65536 cannot be reduced against 1, so it is halved once to 32768 while the short
  // side is held at 1.
  EXPECT_EQ(build_clip_still(clip, 0, {65537, 1}).value().scene.canvas, (CanvasAspect{32768, 1}));
  EXPECT_FALSE(build_clip_still(clip, 0, {0, 1}));
}

TEST_F(PreviewScenes, OnlyACoveringVideoOnTopIsLifted) {
  const ImageElement picture{MediaId(9), whole_canvas, Fit::Cover};
  const VideoElement covering{clip, whole_canvas, Fit::Cover};
  const VideoElement contained{MediaId(8), whole_canvas, Fit::Contain};
  // The image on top hides the video, so the video is not the backdrop.
  ResolvedSlide slide{.elements = {covering, picture}};
  EXPECT_FALSE(lift_backdrop_clip(slide));

  // The contained video does not fill the canvas, so the search passes it and finds the covering
  // one at index 1. That clip and the picture beneath it go; the last two elements keep their
  // steps 1 and 2 and their original places 2 and 3.
  slide = {.elements = {picture, covering, contained, words("over")}, .element_steps = {0, 0, 1, 2}};
  EXPECT_EQ(lift_backdrop_clip(slide), clip);
  EXPECT_THAT(slide.elements, SizeIs(2));
  EXPECT_THAT(slide.element_steps, ElementsAre(1, 2));
  EXPECT_THAT(slide.element_sources, ElementsAre(2, 3));
}

TEST_F(PreviewScenes, EachMomentChangesOnlyItsOwnLayers) {
  for (const auto& [moment, words_move, background_moves] : {std::tuple{Moment::Words, true, false},
                                                             {Moment::Background, false, true},
                                                             {Moment::NextItem, true, true},
                                                             {Moment::ClearWords, true, false},
                                                             {Moment::ToBlack, false, false}}) {
    const PreviewScene preview = at(moment, 0.25F).value();
    EXPECT_EQ(preview.clock_ns, 200 * millisecond_ns);
    EXPECT_EQ(preview.scene.layers[LayerKind::Slide].transition.has_value(), words_move);
    // This matters most for ClearWords, where the slot must stay visible while the old words fade.
    EXPECT_TRUE(preview.scene.layers[LayerKind::Slide].visible);
    EXPECT_EQ(preview.scene.layers[LayerKind::Background].transition.has_value(), background_moves);
    // Going to black moves neither layer; the transition belongs to the cover over the whole
    // scene.
    EXPECT_EQ(preview.scene.cover_transition.has_value(), moment == Moment::ToBlack);
  }
}

TEST_F(PreviewScenes, OutsideItsRunATransitionIsBeforeOrAfter) {
  EXPECT_EQ(at(Moment::Logo, 0).value().scene.cover, Cover::None);
  EXPECT_EQ(at(Moment::Logo, 1).value().scene.logo.value().media, clip);
  // A stinger is not animated here, so even halfway the new slide is already in place with no
  // transition.
  const LayerSlot cut =
      at(Moment::Words, 0.5F, TransitionKind::Stinger).value().scene.layers[LayerKind::Slide];
  EXPECT_TRUE(cut.shows(SlideId(2)));
  EXPECT_FALSE(cut.transition);
  // Two slides are left, and NextItem needs a third.
  slides.pop_back();
  EXPECT_FALSE(at(Moment::NextItem, 0.5F));
}

}  // namespace
}  // namespace qlm_live::preview
