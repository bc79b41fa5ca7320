/*
 * Checks how themes are layered and what the result does to a slide. Resolving starts from a floor
 * theme and lets each deeper layer replace just the fields it states; for a stage it also moves
 * and restyles the boxes that show a stated role. On top of the resolved theme come the overrides
 * of the show and then of the slide, which decide the lyrics' ink and the row that describes a
 * slide's style. Expected values are mostly taken from the built-in themes, so a change there
 * moves both sides.
 */
#include <algorithm>

#include "core/qlm-domain/tests/slide_builders.h"
#include "core/qlm-domain/theme/style.h"

namespace qlm_domain {
namespace {

Theme stating_size(TextRole role, float size) { return {.roles = {{role, {.style = {.size = size}}}}}; }

TEST(ThemeCascade, AnEmptyFloorTakesTheDefaultsOfItsKind) {
  // With nothing stated, a theme of the default kind resolves exactly as the built-in presentation
  // theme does.
  EXPECT_EQ(theme::resolve(Theme{}), default_theme());
  EXPECT_EQ(default_theme().next_item_transition.kind, TransitionKind::ThroughBlack);

  const ResolvedTheme stage = theme::resolve({.kind = ThemeKind::Stage});
  EXPECT_EQ(stage.transition, Transition{});
  EXPECT_EQ(stage.stage_elements.size(), 9U);
  EXPECT_EQ(stage.stage_idle_elements.size(), 4U);
  EXPECT_EQ(stage.moment_sources, MomentSources{});
}

TEST(ThemeCascade, DeeperLayersWinFieldByFieldAndRoleByRole) {
  Theme first = stating_size(TextRole::Lyrics, 0.2F);
  first.background_dim = 0.4F;
  first.transition = Transition{.kind = TransitionKind::Wipe};
  first.stage_elements = Theme::legacy_stage_elements();
  Theme second = stating_size(TextRole::Title, 0.3F);
  // A stated zero is a value and not a gap: it has to beat the 0.4 of the layer above.
  second.background_dim = 0;
  const Theme slide{.next_item_transition = Transition{.kind = TransitionKind::Push}};

  const ResolvedTheme resolved = theme::resolve(Theme::default_presentation(), &first, &second, &slide);
  EXPECT_EQ(resolved.roles[TextRole::Lyrics], first.roles[TextRole::Lyrics]);
  EXPECT_EQ(resolved.roles[TextRole::Title].style.size, 0.3F);
  // No layer states the credit, so its alpha of 0.7 comes through from the floor.
  EXPECT_EQ(resolved.roles[TextRole::Credit].style.color.a, 0.7F);
  EXPECT_EQ(resolved.background_dim, 0);
  EXPECT_EQ(resolved.stage_elements, first.stage_elements);
  // The transition is credited to the theme that states it and the next item's transition to the
  // slide. The moment that no layer states falls to the output.
  EXPECT_EQ(resolved.moment_sources,
            (MomentSources{TransitionLevel::Theme, TransitionLevel::Output, TransitionLevel::Slide}));

  const Theme stacked = second.stacked_on(first);
  // Folding two layers into one beforehand must give the same result, sources included, and a null
  // layer is skipped.
  EXPECT_EQ(theme::resolve(Theme::default_presentation(), &stacked, nullptr, &slide), resolved);
}

TEST(StageThemes, OnlyAnUntouchedOlderListIsUpgraded) {
  for (const auto& older :
       {Theme::legacy_stage_elements(), Theme::d308_stage_elements(), Theme::d339_stage_elements()}) {
    Theme untouched{.kind = ThemeKind::Stage, .stage_elements = older};
    Theme edited = untouched;
    // The list is compared exactly, so a shift of a thousandth already counts as the user's own
    // work and stops the upgrade.
    edited.stage_elements[0].frame.x += 0.001F;
    // The same list under the default kind, which is not a stage, is left alone.
    Theme presentation{.stage_elements = older};

    EXPECT_TRUE(untouched.upgrade_legacy_stage_elements());
    EXPECT_EQ(untouched.stage_elements, Theme::default_stage().stage_elements);
    EXPECT_FALSE(edited.upgrade_legacy_stage_elements());
    EXPECT_FALSE(presentation.upgrade_legacy_stage_elements());
  }
}

TEST(StageThemes, StatedRolesPlaceAndStyleTheBoxesThatShowThem) {
  const Theme& builtin = Theme::default_stage();
  const auto boxes = [&](const Theme& stage) { return theme::resolve(builtin, &stage).stage_elements; };
  // A match has to exist, since the iterator is dereferenced at once. The box is returned by value
  // because `all` may be a temporary.
  const auto find = [](const std::vector<TextElement>& all, auto matches) {
    return *std::ranges::find_if(all, matches);
  };
  const auto clock = [](const TextElement& box) { return box.token<ClockToken>() != nullptr; };
  const auto remaining = [](const TextElement& box) { return box.token<VideoRemaining>() != nullptr; };
  const auto words = [](const TextElement& box) { return box.token<CurrentSlideText>() != nullptr; };

  // Stating nothing, or what the built-in states, draws as the built-in does.
  const Theme plain{.id = ThemeId{40}, .kind = ThemeKind::Stage};
  EXPECT_EQ(boxes(plain), builtin.stage_elements);
  Theme copy = builtin;
  copy.id = ThemeId{41};
  EXPECT_EQ(boxes(copy), builtin.stage_elements);

  // The clock moved down by a tenth and made twice as tall takes the video's time with it.
  Theme moved = plain;
  RoleStyle placed = Theme::default_role_style(ThemeKind::Stage, TextRole::Clock);
  const Rect before = placed.frame;
  placed.frame = {before.x, before.y + 0.1F, before.w, before.h * 2};
  placed.style.color = Rgba{1, 0, 0, 1};
  moved.roles[TextRole::Clock] = placed;
  const auto drawn = boxes(moved);
  EXPECT_EQ(find(drawn, clock).frame, placed.frame);
  EXPECT_EQ(find(drawn, clock).style.color, (Rgba{1, 0, 0, 1}));
  const Rect time = find(builtin.stage_elements, remaining).frame;
  // The box for the remaining time is mapped from the clock's old frame to its new one, so its
  // distance from the clock's top doubles with the height. A box 0.05 below the old top would end
  // up 0.1 below the new one.
  EXPECT_FLOAT_EQ(find(drawn, remaining).frame.y, placed.frame.y + (time.y - before.y) * 2);
  EXPECT_FLOAT_EQ(find(drawn, remaining).frame.h, time.h * 2);
  // The box with the slide's words does not show the clock role and stays exactly as it was.
  EXPECT_EQ(find(drawn, words), find(builtin.stage_elements, words));
}

TEST(ShowStyle, LyricsTurnDarkOnlyWhereALightBackgroundShows) {
  const auto ink = [](Rgba background, const Slide& slide) {
    return default_theme()
        .styled_slide({.background = background}, slide)
        .roles[TextRole::Lyrics]
        .style.color;
  };
  EXPECT_FLOAT_EQ(ink(white, {}).r, 26.0F / 255);
  // Mid grey is not light enough to turn the words dark.
  EXPECT_EQ(ink({0.6F, 0.6F, 0.6F, 1}, {}), white);
  // The picture hides the white background, and what lies under it no longer decides the ink.
  EXPECT_EQ(ink(white, slide_of({picture()})), white);
  // The slide's own black replaces the white of the show before the ink is chosen.
  EXPECT_EQ(ink(white, {.style = {.background = black}}), white);
}

TEST(ShowStyle, ASlidesRowSaysWhatItOverridesAndWhatWouldChangeNothing) {
  const StyleOverride deck{.background = white, .font = "Serif", .size = 2};
  Slide slide = slide_of({TextElement{}, picture()});
  slide.style.size = 0.5F;
  // The slide's 0.5 replaces the show's 2 and alone is marked as overridden. Its one text element
  // has no role, so a themed font or size would change nothing, and both are reported as blocked.
  EXPECT_EQ(style::slide_style(default_theme(), deck, slide),
            (ResolvedStyle{.background = SolidContent{white},
                           .font = "Serif",
                           .size = 0.5F,
                           .size_overridden = true,
                           .font_blocked = StyleBlock::NoThemedText,
                           .size_blocked = StyleBlock::NoThemedText}));
  // The size is a factor on the role's own size and not the size itself.
  EXPECT_FLOAT_EQ(default_theme().styled_slide(deck, slide).roles[TextRole::Title].style.size, 0.03F);

  // Covering the whole canvas, the picture leaves no background to see, and that setting becomes
  // blocked.
  std::get<ImageElement>(slide.elements[1]).fit = Fit::Cover;
  // A QR code is enough to make the font matter again, even with no themed words on the slide.
  slide.elements.emplace_back(QrElement{});
  // The background passed in last is the one reported, ahead of the show's white.
  const ResolvedStyle row = style::slide_style(default_theme(), deck, slide, SolidContent{black});
  EXPECT_EQ(row.background, LayerContent{SolidContent{black}});
  EXPECT_EQ(row.background_blocked, StyleBlock::FullBleedMedia);
  EXPECT_EQ(row.font_blocked, StyleBlock::None);
}

}  // namespace
}  // namespace qlm_domain
