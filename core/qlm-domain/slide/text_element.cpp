/*
 * Stores a hand-placed box as overrides against a base look, and lays them back over a style.
 * `between` leaves a field unset where the two looks agree, so `laid_over` on the same base gives
 * the wanted style again, and on a changed base the unset fields follow it.
 */
#include "core/qlm-domain/slide/text_element.h"

namespace qlm_domain {
namespace {

template <typename T>
std::optional<T> if_different(const T& base, const T& wanted) {
  // Equality is exact, so even a tiny difference in a float becomes an override.
  if (base == wanted) return std::nullopt;
  return wanted;
}

}  // namespace

PlacedBox PlacedBox::between(std::optional<TextRole> role, const TextStyle& base, const AutoFit& base_fit,
                             const TextStyle& wanted, const AutoFit& wanted_fit, const Rect& frame) {
  // The frame is set unconditionally, as there is no base frame to compare it with.
  return {.role = role,
          .frame = frame,
          .font = if_different(base.font, wanted.font),
          .size = if_different(base.size, wanted.size),
          .color = if_different(base.color, wanted.color),
          .align = if_different(base.align, wanted.align),
          .valign = if_different(base.valign, wanted.valign),
          .line_height = if_different(base.line_height, wanted.line_height),
          .letter_spacing = if_different(base.letter_spacing, wanted.letter_spacing),
          .effects = if_different(base.effects, wanted.effects),
          .all_caps = if_different(base.all_caps, wanted.all_caps),
          .autofit = if_different(base_fit, wanted_fit)};
}

TextStyle PlacedBox::laid_over(TextStyle style) const {
  if (font) style.font = *font;
  if (size) style.size = *size;
  if (color) style.color = *color;
  if (align) style.align = *align;
  if (valign) style.valign = *valign;
  if (line_height) style.line_height = *line_height;
  if (letter_spacing) style.letter_spacing = *letter_spacing;
  // Effects are replaced whole: an override that differs only in its shadow also fixes the outline
  // and fill.
  if (effects) style.effects = *effects;
  if (all_caps) style.all_caps = *all_caps;
  return style;
}

std::optional<TextRole> TextElement::followed_role() const { return role || !placed ? role : placed->role; }

LineLevel level_of_line(std::span<const LineLevel> levels, std::size_t line) {
  return line < levels.size() ? levels[line] : LineLevel::Body;
}

// Title, Body, Body becomes Title, but a Body before a later Heading stays to keep the Heading at
// its index.
void drop_trailing_body(std::vector<LineLevel>& levels) {
  while (!levels.empty() && levels.back() == LineLevel::Body) levels.pop_back();
}

}  // namespace qlm_domain
