/*
 * Lays a deck's and a slide's style overrides over a resolved theme, and fills the row that the
 * editor shows for them. `styled_slide` and `slide_style` both merge the two scopes through
 * `effective`, so the row names the values that the slide is drawn with. Nothing here changes its
 * arguments.
 */
#include "core/qlm-domain/theme/style.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/overloaded.h"

namespace qlm_domain {
namespace {

constexpr Rgba dark_ink{26.0F / 255, 26.0F / 255, 26.0F / 255, 1};

// Whether the BT.601 luma of the 8-bit colour is above three fifths.
bool is_light(const Rgba& color) {
  const auto byte = [](float channel) { return std::round(std::clamp(channel, 0.0F, 1.0F) * 255); };
  // The weights add up to 1000, so white gives 255,000 and the limit is 0.6 of that. A grey of 153
  // gives exactly 153,000 and still counts as dark.
  return 299 * byte(color.r) + 587 * byte(color.g) + 114 * byte(color.b) > 153'000;
}

bool is_themed(const Element& element) {
  if (const auto* text = std::get_if<TextElement>(&element)) return text->followed_role().has_value();
  return std::holds_alternative<QrElement>(element) || std::holds_alternative<LowerThird>(element);
}

// A contained picture may leave bars, in which the background still shows.
bool hides_background(const Element& element) {
  return is_background(element) &&
         qlm_base::match(
             element, [](const ImageElement& image) { return image.fit != Fit::Contain; },
             [](const VideoElement& video) { return video.fit != Fit::Contain; },
             [](const auto&) { return false; });
}

// The values come from `in_force` and the flags from `own`. A slide that only inherits the deck's
// font therefore shows that font with `font_overridden` false.
ResolvedStyle row_of(const ResolvedTheme& theme, const StyleOverride& in_force, const StyleOverride& own) {
  return {.background = in_force.background ? SolidContent{*in_force.background} : theme.background,
          .font = in_force.font.value_or(theme.roles[TextRole::Lyrics].style.font.family),
          .size = in_force.size.value_or(1),
          .background_overridden = own.background.has_value(),
          .font_overridden = own.font.has_value(),
          .size_overridden = own.size.has_value()};
}

}  // namespace

ResolvedTheme ResolvedTheme::styled(const StyleOverride& style) const {
  ResolvedTheme result = *this;
  if (style.background) result.background = SolidContent{*style.background};
  for (const TextRole role : all_text_roles) {
    TextStyle& text = result.roles[role].style;
    if (style.font) {
      text.font.family = *style.font;
      // The hash went with the family just replaced, so it must not stay beside the new one.
      text.font.file_hash.reset();
    }
    // The override is a factor, not a size: 1.5 turns 40 into 60, and the roles keep their
    // proportions.
    if (style.size) text.size *= *style.size;
  }
  return result;
}

ResolvedTheme ResolvedTheme::styled_slide(const StyleOverride& deck, const Slide& slide) const {
  const StyleOverride in_force = style::effective(deck, slide.style);
  ResolvedTheme result = styled(in_force);
  // Only a light colour from an override turns the lyrics dark; a light background of the theme's
  // own leaves them alone. So does a background element on the slide, since the words then stand
  // on that.
  if (in_force.background && is_light(*in_force.background) &&
      std::ranges::none_of(slide.elements, is_background)) {
    TextStyle& lyrics = result.roles[TextRole::Lyrics].style;
    lyrics.color = dark_ink;
    lyrics.effects.shadow.reset();
  }
  return result;
}

namespace style {

StyleOverride effective(const StyleOverride& deck, const StyleOverride& slide) {
  return {.background = slide.background ? slide.background : deck.background,
          .font = slide.font ? slide.font : deck.font,
          .size = slide.size ? slide.size : deck.size};
}

ResolvedStyle deck_style(const ResolvedTheme& theme, const StyleOverride& deck) {
  return row_of(theme, deck, deck);
}

ResolvedStyle slide_style(const ResolvedTheme& theme, const StyleOverride& deck, const Slide& slide,
                          const std::optional<LayerContent>& slide_theme_background) {
  ResolvedStyle row = row_of(theme, effective(deck, slide.style), slide.style);
  // This beats the deck's override too, and `background_overridden` stays false because the slide
  // itself set nothing.
  if (slide_theme_background && !slide.style.background) row.background = *slide_theme_background;
  // A slide with no elements passes this test as well, so its font and size are blocked.
  if (std::ranges::none_of(slide.elements, is_themed))
    row.font_blocked = row.size_blocked = StyleBlock::NoThemedText;
  if (std::ranges::any_of(slide.elements, hides_background))
    row.background_blocked = StyleBlock::FullBleedMedia;
  return row;
}

}  // namespace style
}  // namespace qlm_domain
