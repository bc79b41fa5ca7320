/*
 * Checks the scale that shrinking and filling choose for a box, the cache that remembers it, and
 * the quads that effects add under the glyphs. Scales are tested from both sides: the answer
 * itself is drawn, then the engine is asked about a box one step away. The effects tests compare
 * quads with the glyph or bounds they belong to, so they don't depend on where the text lies.
 */
#include "core/qlm-text/autofit.h"
#include "core/qlm-text/autofit_cache.h"
#include "core/qlm-text/effects.h"
#include "core/qlm-text/tests/text_fixture.h"

namespace qlm_text {
namespace {

using qlm_domain::black;
using qlm_domain::ScaleToFill;
using qlm_domain::ShrinkToFit;
using testing::SizeIs;

using Autofit = TextFixture;
using Effects = TextFixture;

constexpr std::string_view verse =
    "Amazing grace how sweet the sound\nThat saved a wretch like me\nI once was lost";

TEST_F(Autofit, ShrinksToTheLargestStepThatFits) {
  // The verse fits at its own size, so nothing shrinks.
  EXPECT_EQ(draw(verse, ShrinkToFit{0.5F}).scale, 1);
  style.size = 0.25F;
  const LaidOutText text = draw(verse, ShrinkToFit{0.25F});
  EXPECT_FALSE(text.overflow);
  // The range from 0.25 to 1 in 256 steps makes each 0.75 / 256, and one step more must overflow.
  EXPECT_TRUE(engine.overflows(ScaledInput(box(verse), text.scale + 0.75F / 256).input));
  EXPECT_EQ(draw(verse, ShrinkToFit{1}).scale, 1);

  // Nothing fits a box without height, so the answer is the lower limit, or smallest_fit_scale
  // when the limit is NaN.
  frame.h = 0;
  EXPECT_EQ(draw(verse, ShrinkToFit{0.5F}).scale, 0.5F);
  EXPECT_EQ(draw(verse, ShrinkToFit{NAN}).scale, smallest_fit_scale);
}

TEST_F(Autofit, WordsThatWillNotShrinkToFitRunDownFromTheTopOfTheirBox) {
  std::string garbage;
  for (int word = 0; word < 400; ++word) garbage += "zxq@wv ";
  style.valign = qlm_domain::VAlign::Middle;
  // Even at half size these words are too many. Centred, they would stick out above the box, so
  // the first line is kept at or below its top.
  const LaidOutText text = draw(garbage, ShrinkToFit{0.5F});
  EXPECT_TRUE(text.overflow);
  EXPECT_EQ(text.scale, 0.5F);
  ASSERT_FALSE(text.line_rects.empty());
  EXPECT_GE(text.line_rects.front().y, frame.y) << "nothing above the box";

  const LaidOutText fits = draw(verse, ShrinkToFit{0.5F});
  EXPECT_FALSE(fits.overflow);
  EXPECT_GT(fits.line_rects.front().y, frame.y) << "words that fit stay centred";
}

TEST_F(Autofit, FillsToTheFirstStepThatPassesTheBox) {
  EXPECT_EQ(draw("", ScaleToFill{}).scale, 1);
  EXPECT_EQ(draw("Amen", ScaleToFill{}).scale, 4);
  // Filling stops at the first step that overflows, so the text overflows while one step less, 3 /
  // 256, does not.
  const LaidOutText text = draw(verse, ScaleToFill{});
  EXPECT_TRUE(text.overflow);
  EXPECT_FALSE(engine.overflows(ScaledInput(box(verse), text.scale - 3.0F / 256).input));
}

TEST_F(Autofit, TheCacheAnswersASoundScaleAndReplacesAnotherOne) {
  AutofitCache cache(qlm_base::sqlite::Connection::in_memory());
  NoAtlas none;
  // The key is made before the padding is set and still matches afterwards, so padding is no part
  // of it.
  const FitKey key = fit_key(box("Amen"), ScaleToFill{});
  style.effects.padding = 0.1F;
  cache.put(key, {.scale = 2});
  // Worked out afresh, "Amen" would give 4; a 2 can only come from the cache.
  EXPECT_EQ(fit(engine, box("Amen"), ScaleToFill{}, none, &cache).scale, 2);
  EXPECT_EQ(fit(engine, box("Amen!"), ScaleToFill{}, none, &cache).scale, 4);
  // Filling goes no higher than 4, so the stored 5 is refused and the scale worked out anew takes
  // its place.
  cache.put(key, {.scale = 5});
  EXPECT_EQ(fit(engine, box("Amen"), ScaleToFill{}, none, &cache).scale, 4);
  EXPECT_EQ(cache.get(key).value().scale, 4);
}

TEST_F(Effects, LieUnderTheGlyphsInOrderOnOnePage) {
  style.effects = {
      .shadow = {{0.01F, 0.01F, 0.05F, black}}, .outline = {{0.004F, black}}, .background_fill = black};
  LaidOutText text = draw("o");
  // From the back: the fill at 0, five shadow passes at 1 to 5, the outline at 6 and the glyph at
  // 7.
  ASSERT_THAT(text.quads, SizeIs(1 + 5 + 1 + 1));
  EXPECT_EQ(text.effects, (EffectQuads{.first = 1, .shadow_passes = 5, .outlines = 1}));
  EXPECT_THAT(atlas.published(), SizeIs(1));

  const TextQuad glyph = text.quads.back();
  EXPECT_EQ(text.quads[0].atlas, 0U);
  // The second pass lies 0.02 to the side of the shadow's own offset of 0.01. The factor 9 / 16
  // turns a share of the canvas height into one of its width.
  EXPECT_NEAR(text.quads[2].rect.x - glyph.rect.x, (0.02 + 0.01) * 9 / 16, 1e-6);
  EXPECT_NEAR(text.quads[2].rect.y - glyph.rect.y, 0.01, 1e-6);
  // Five passes share the shadow's opacity, a fifth each.
  EXPECT_FLOAT_EQ(text.quads[2].color.a, 0.2F);
  // The outline's 0.004 of a canvas 1080 high is 4.32 texels.
  EXPECT_NEAR(text.quads[6].texels.width - glyph.texels.width, 4.3, 1.5);

  const LaidOutText once = text;
  // Expanding again replaces the effects and does not add a second set.
  expand(text, style.effects, atlas);
  EXPECT_EQ(text, once);
}

TEST_F(Effects, ShrinkWithTheTextAndSkipWhatIsNotANumber) {
  style.effects = {
      .shadow = {{NAN, 0, 0, black}}, .background_fill = black, .padding = 0.04F, .corner_radius = 0.05F};
  // No height forces the scale to 0.5. The padding becomes 0.02 on each side, 0.04 in all, and the
  // corner radius 0.025, given as a share of the fill's height.
  frame.h = 0;
  const LaidOutText text = draw("o", ShrinkToFit{0.5F});
  ASSERT_THAT(text.quads, SizeIs(2));
  const TextQuad& fill = text.quads.front();
  EXPECT_NEAR(fill.rect.h, text.bounds.h + 0.04, 1e-6);
  EXPECT_NEAR(fill.rect.w, text.bounds.w + 0.04 * 9 / 16, 1e-3);
  EXPECT_NEAR(fill.param, 0.025 / fill.rect.h, 1e-5);
  EXPECT_THAT(draw("").quads, SizeIs(0));
}

}  // namespace
}  // namespace qlm_text
