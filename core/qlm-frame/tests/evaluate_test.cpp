/*
 * Checks the frames that evaluate builds from a scene, an output and a time. A test puts pictures
 * on layers, may start a layer or cover transition, and then draws at a chosen time. The draw
 * helper answers the shaders from back to front and leaves the finished frame in a member, where
 * the test reads transforms, opacities and playback. Expected numbers are mostly fractions of the
 * output, worked out by hand.
 */
#include "core/qlm-frame/eval/evaluate.h"

#include "core/qlm-frame/tests/scene_fixture.h"

namespace qlm_frame {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::IsEmpty;
using testing::Pointwise;

constexpr auto solid = QLM_SHADER_SOLID;
constexpr auto still = QLM_SHADER_TEXTURED_QUAD;
constexpr auto video = QLM_SHADER_NV12_TO_RGBA;
constexpr auto glyph = QLM_SHADER_GLYPH;
constexpr std::uint64_t half_second = second_ns / 2;

auto Near(std::vector<float> values) { return Pointwise(FloatNear(1e-4F), values); }

class Evaluate : public SceneFixture {
 protected:
  // Evaluates, and answers each quad's shader.
  std::vector<std::uint32_t> draw(std::uint64_t now = 0) {
    // One slot serves all the draws of a test, so a later expectation also proves that nothing of
    // the earlier frame is left over.
    evaluate(scene, output, now, slot);
    frame = slot.frame(1, 1, now);
    std::vector<std::uint32_t> shaders;
    for (const QlmQuad& quad : slot.quads()) shaders.push_back(quad.shader);
    return shaders;
  }

  LayerSlot& take(LayerKind kind, LayerPicture picture, Transition transition) {
    // This must come before show, while the layer still holds the picture that is to leave.
    scene.layers[kind].transition = ActiveTransition{scene.layers[kind], transition};
    return show(kind, std::move(picture));
  }

  void cover(Cover from, Cover to, TransitionKind kind) {
    // The scene already names the new cover; the old one survives only in the transition.
    scene.cover = to;
    scene.cover_transition = CoverTransition{0, {kind, second_ns}, from, to};
  }

  FrameSlot slot;
  QlmFrame frame{};
};

TEST_F(Evaluate, DrawsBackToFrontInLinearLightOnTheFittedCanvas) {
  scene.canvas = {4, 3};
  show(LayerKind::Background, {.content = SolidContent{{0.5F, 1, 0, 0.5F}}});
  show(LayerKind::Slide,
       {.text = words("A", {}, 1),
        .graphics = std::make_shared<const SlideGraphics>(SlideGraphics{
            {{0, PlacedPicture{MediaId(5)}}, {2, PlacedRect{{0, 0, 0.5F, 0.25F}, white, 1.5707964F}}}})});
  // The graphics keyed 0 and 2 come out on either side of the text: the picture beneath the
  // letter, the rectangle above it.
  ASSERT_THAT(draw(), ElementsAre(solid, still, glyph, solid));
  // The 4:3 canvas takes 0.75 of a 16:9 width, which leaves 0.125 on each side.
  EXPECT_THAT(frame.quads[0].transform, Near({0.75F, 0, 0, 1, 0.125F, 0}));
  // The colour is made linear and then multiplied by its alpha: 0.5 becomes 0.21404, and half of
  // that is 0.10702.
  EXPECT_THAT(frame.quads[0].color, Near({0.10702F, 0.5F, 0, 0.5F}));
  // A quarter turn about the rectangle's centre (0.25, 0.125) moves its origin to (0.375, -0.125)
  // on the canvas. Fitting then gives x = 0.375 * 0.75 + 0.125 = 0.40625.
  EXPECT_THAT(frame.quads[3].transform, Near({0, -0.1875F, 0.5F, 0, 0.40625F, -0.125F}));
  // The picture and the glyph's page are listed; solid quads name no resource.
  ASSERT_EQ(frame.resource_count, 2U);
  EXPECT_EQ(frame.resources[1].resource, frame.quads[2].resource);
  EXPECT_EQ(frame.resources[1].width, 2048U);
}

TEST_F(Evaluate, ALayerNeedsItsRouteItsSlotAndItsSwitch) {
  LayerSlot& layer = show(LayerKind::Slide, slide("A"));
  // Bit 1 stands for slot 1, so the layer stays hidden until the output moves to that slot.
  layer.visible_on = 0b10;
  EXPECT_THAT(draw(), IsEmpty());
  output.slot = 1;
  EXPECT_THAT(draw(), ElementsAre(glyph));
  layer.visible = false;
  EXPECT_THAT(draw(), IsEmpty());
  layer.visible = true;
  // The layer is visible again here, so only the output's own choice of layers can hide it.
  output.layers = LayerKindMask::of({LayerKind::Background});
  EXPECT_THAT(draw(), IsEmpty());
}

TEST_F(Evaluate, AVideoIsFittedDimmedAndCued) {
  const PlaybackState loop{.playing = true,
                           .position_ns = 9 * half_second,
                           .looping = true,
                           .in_point_ns = 2 * second_ns,
                           .out_point_ns = 5 * second_ns};
  show(LayerKind::Background, file(3, MediaKind::Video, loop)).framing = {Dimensions{900, 900}, 0.4F,
                                                                          Fit::Contain};
  ASSERT_THAT(draw(2 * second_ns), ElementsAre(video, solid));
  // A square contained in 16:9 is 9/16 = 0.5625 wide with margins of 0.21875. The dimming quad
  // covers just that area, not the bars beside it.
  EXPECT_THAT(frame.quads[1].transform, Near({0.5625F, 0, 0, 1, 0.21875F, 0}));
  EXPECT_THAT(frame.quads[1].color, Near({0, 0, 0, 0.4F}));
  ASSERT_EQ(frame.video_count, 1U);
  // Two seconds after 4.5 s would be 6.5 s. The loop from 2 s to 5 s is 3 s long, so this wraps to
  // 2 + (4.5 mod 3) = 3.5 s, or seven half seconds.
  EXPECT_EQ(frame.videos[0].target_position_ns, 7 * half_second);
  EXPECT_EQ(frame.videos[0].volume, 0);
  output.audio = true;
  draw();
  EXPECT_EQ(frame.videos[0].volume, 1);
}

TEST_F(Evaluate, ASoundAloneShowsLevelBars) {
  output.audio = true;
  scene.slide_audio = SlideAudio{MediaId(4)};
  show(LayerKind::Slide, slide(""));
  // The bars stand in for a slide without words; once it has a letter, they give way to it.
  EXPECT_THAT(draw(), ElementsAre(QLM_SHADER_AUDIO_BARS));
  EXPECT_EQ(frame.video_count, 1U);
  show(LayerKind::Slide, slide("A"));
  EXPECT_THAT(draw(), ElementsAre(glyph));
  output.kind = OutputKind::Stage;
  draw();
  // A stage output plays nothing, even with its audio switched on.
  EXPECT_EQ(frame.video_count, 0U);
}

TEST_F(Evaluate, AMaskReachesOnlyTheLayersBeneathIt) {
  show(LayerKind::Slide, slide("A"));
  show(LayerKind::Mask, file(8, MediaKind::Image));
  show(LayerKind::Announcement, slide("B"));
  ASSERT_THAT(draw(), ElementsAre(glyph, glyph));
  // The mask draws no quad of its own. Its media id is set on the quads below it, and the
  // announcement above keeps 0.
  EXPECT_EQ(frame.quads[0].mask, 8U);
  EXPECT_EQ(frame.quads[1].mask, 0U);
}

TEST_F(Evaluate, AStageShowsItsSceneEvenWhileNothingIsOnAir) {
  output.kind = OutputKind::Stage;
  scene.stage_scenes[output.output] = words("Hi");
  scene.stage_backgrounds[output.output] = {SolidContent{black}};
  ASSERT_THAT(draw(), ElementsAre(solid, glyph, glyph));
  EXPECT_EQ(frame.quads[1].opacity, 1);
  show(LayerKind::Slide, slide("Audience"));
  // The slide on air changes nothing here: the two glyphs are still those of the stage's own "Hi".
  EXPECT_THAT(draw(), ElementsAre(solid, glyph, glyph));
}

TEST_F(Evaluate, CoversSpareWhatTheyShould) {
  show(LayerKind::Background, file(3, MediaKind::Video));
  show(LayerKind::Slide, slide("A"));
  show(LayerKind::Announcement, {.content = SolidContent{white}});
  scene.cover = Cover::Black;
  // The solid that remains is the announcement, which stays above the covers; black itself adds no
  // quad.
  EXPECT_THAT(draw(), ElementsAre(solid));
  scene.cover = Cover::Logo;
  EXPECT_THAT(draw(), ElementsAre(solid));
  scene.logo = LogoPicture{MediaId(9), Dimensions{900, 900}};
  ASSERT_THAT(draw(), ElementsAre(still, solid));
  // A square logo filling 16:9 shows its full width and 0.5625 of its height, cut equally by
  // 0.21875 above and below.
  EXPECT_THAT(frame.quads[0].uv, Near({0, 0.21875F, 1, 0.5625F}));

  cover(Cover::None, Cover::Logo, TransitionKind::Dissolve);
  ASSERT_THAT(draw(second_ns / 4), ElementsAre(video, still, glyph, solid));
  // A quarter of the way, smoothstep gives 0.0625 * (3 - 0.5) = 0.15625 for the logo and the
  // remainder, 0.84375, for the slide. The video beneath stays opaque.
  EXPECT_THAT((std::vector{frame.quads[0].opacity, frame.quads[1].opacity, frame.quads[2].opacity}),
              Near({1, 0.15625F, 0.84375F}));
  EXPECT_THAT(draw(second_ns), ElementsAre(still, solid));

  cover(Cover::Black, Cover::None, TransitionKind::Wipe);
  // Only the right quarter of the canvas is uncovered yet, and the letter lies outside it.
  ASSERT_THAT(draw(second_ns / 4), ElementsAre(video, solid));
  EXPECT_THAT(frame.quads[0].transform, Near({0.25F, 0, 0, 1, 0.75F, 0}));
}

TEST_F(Evaluate, ADissolveNeverShowsBothTextsLegibly) {
  show(LayerKind::Slide, slide("A"));
  take(LayerKind::Slide, slide("B"), {TransitionKind::Dissolve, second_ns});
  ASSERT_THAT(draw(half_second), ElementsAre(glyph, glyph));
  // Halfway, both texts are below a tenth of full opacity, where a plain cross-fade would leave
  // each at 0.5 and the words tangled.
  EXPECT_THAT((std::vector{frame.quads[0].opacity, frame.quads[1].opacity}), Near({0.0233F, 0.0741F}));
  ASSERT_THAT(draw(second_ns), ElementsAre(glyph));
  EXPECT_EQ(frame.quads[0].opacity, 1);
}

TEST_F(Evaluate, EachKindMovesBothSidesOfAVideo) {
  struct Case {
    TransitionKind kind;
    std::vector<float> outgoing, incoming;  // x, width, u, texture width, opacity
  };
  using enum TransitionKind;
  // All cases are taken at a quarter of the way, moving left. A wipe uncovers the new picture in
  // place, so its texture starts at 0.75; push and slide over bring in its left edge, so it starts
  // at 0. Only push moves the old picture as well. Zoom shows 1/1.01 = 0.9901 of the old texture
  // and 1/1.03 = 0.97087 of the new. Through black, the old picture is at half opacity and the new
  // one has not begun.
  for (const Case& c :
       std::vector<Case>{{Dissolve, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 0.25F}},
                         {Wipe, {0, 1, 0, 1, 1}, {0.75F, 0.25F, 0.75F, 0.25F, 1}},
                         {Push, {0, 0.75F, 0.25F, 0.75F, 1}, {0.75F, 0.25F, 0, 0.25F, 1}},
                         {SlideOver, {0, 1, 0, 1, 1}, {0.75F, 0.25F, 0, 0.25F, 1}},
                         {Zoom, {0, 1, 0.00495F, 0.9901F, 1}, {0, 1, 0.01456F, 0.97087F, 0.25F}},
                         {ThroughBlack, {0, 1, 0, 1, 0.5F}, {0, 1, 0, 1, 0}}}) {
    SCOPED_TRACE(name_of(c.kind));
    show(LayerKind::Background, file(1, MediaKind::Video));
    take(LayerKind::Background, file(2, MediaKind::Video), {c.kind, second_ns, TransitionDirection::Left});
    ASSERT_THAT(draw(second_ns / 4), ElementsAre(video, video));
    const auto summary = [](const QlmQuad& q) {
      return std::vector{q.transform[4], q.transform[0], q.uv[0], q.uv[2], q.opacity};
    };
    EXPECT_THAT(summary(frame.quads[0]), Near(c.outgoing));
    EXPECT_THAT(summary(frame.quads[1]), Near(c.incoming));
  }
}

TEST_F(Evaluate, AWipeCutsWordsAtItsEdgeAndRunsBackwardsToClear) {
  show(LayerKind::Slide, slide("W"));
  take(LayerKind::Slide, slide("W"), {TransitionKind::Wipe, second_ns, TransitionDirection::Left});
  ASSERT_THAT(draw(half_second), ElementsAre(glyph, glyph));
  // The old word ends where the new one begins, at the middle of the output. Both show the same
  // letter, so their texture ranges must meet at one point too.
  EXPECT_NEAR(frame.quads[0].transform[4] + frame.quads[0].transform[0], 0.5, 1e-6);
  EXPECT_NEAR(frame.quads[1].transform[4], 0.5, 1e-6);
  EXPECT_NEAR(frame.quads[0].uv[0] + frame.quads[0].uv[2], frame.quads[1].uv[0], 1e-6);

  show(LayerKind::Slide, file(1, MediaKind::Image));
  take(LayerKind::Slide, {}, {TransitionKind::Wipe, second_ns, TransitionDirection::Up, {200}});
  ASSERT_THAT(draw(second_ns / 4), ElementsAre(QLM_SHADER_WIPE));
  // Clearing a layer is an arrival run backwards: a quarter of the way gives the shader progress
  // 0.75 with the incoming flag at 1. The 200 arrives as a softness of 0.2.
  EXPECT_THAT(frame.quads[0].params, Near({0.75F, 2, 0.2F, 0, 0, 0, 0, 1}));
}

TEST_F(Evaluate, TheOldBackgroundIsHeldSilentlyForANewVideo) {
  output.audio = true;
  show(LayerKind::Background, file(1, MediaKind::Video));
  take(LayerKind::Background, file(2, MediaKind::Video), {TransitionKind::Dissolve, second_ns})
      .transition->hold_ns = 2 * second_ns;
  const auto hold_at = [&](std::uint64_t now) {
    draw(now);
    return std::vector<std::uint64_t>{frame.hold_first, frame.hold_count, frame.hold_resource,
                                      frame.quad_count};
  };
  // While the dissolve runs, both videos are ordinary quads and the hold range is empty, though
  // the awaited resource 2 is already named.
  EXPECT_THAT(hold_at(half_second), ElementsAre(0, 0, 2, 2));
  // The dissolve is over after 1 s but the hold lasts 2 s more, so the first quad, the old video,
  // is now the one marked as held.
  EXPECT_THAT(hold_at(2 * second_ns), ElementsAre(0, 1, 2, 2));
  EXPECT_EQ(frame.videos[0].volume, 0);
  // At 3 s the hold has run out as well, and only the new video is drawn.
  EXPECT_THAT(hold_at(3 * second_ns), ElementsAre(0, 0, 0, 1));
}

TEST_F(Evaluate, ACrowdedFrameGivesUpEffectsBeforeLetters) {
  const TextStyle style{
      .size = 0.01F, .effects = {.shadow = {{0.001F, 0.001F, 0.001F, black}}, .outline = {{0.001F, black}}}};
  // The cost falls from 7 quads a letter to 1 as the text grows: 1000 letters at 7 would be 7000
  // quads, at 3 they are 3000. No row goes above 4000.
  for (const auto& [letters, quads_each] : {std::pair{500U, 7U}, {1000U, 3U}, {2000U, 2U}, {4000U, 1U}}) {
    std::string text;
    for (unsigned i = 0; i < letters / 4; ++i) text += "word ";
    show(LayerKind::Slide, slide(text, style));
    ASSERT_EQ(draw().size(), letters * quads_each);
    // The effects are black and the letters bright, so counting bright quads shows that no letter
    // was lost.
    EXPECT_EQ(std::ranges::count_if(slot.quads(), [](const QlmQuad& quad) { return quad.color[0] > 0.9F; }),
              letters);
  }
  show(LayerKind::Slide, slide(std::string(10'000, 'm')));
  show(LayerKind::Announcement, {.content = SolidContent{white}});
  // Even ten thousand letters must leave room for the layer above them, whose quad still comes
  // last.
  EXPECT_EQ(draw().back(), solid);
}

}  // namespace
}  // namespace qlm_frame
