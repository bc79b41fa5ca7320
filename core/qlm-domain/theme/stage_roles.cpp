// A stage theme's own roles place and style the boxes of its stage display that show them. A box
// sits in its role's built-in place, so a stated frame maps the box from there onto the new one;
// the style a role states wins where it differs from the built-in role's.
#include <cmath>

#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_domain::theme {
namespace {

struct ShownRole {
  TextRole role;
  // The box carries the role's words, not a label or a second reading beside them.
  bool isMain;
};

std::optional<ShownRole> role_shown_by(const TextElement& box) {
  if (box.token<CurrentSlideText>()) return ShownRole{TextRole::Lyrics, true};
  if (box.token<NextSlideText>()) return ShownRole{TextRole::NextSlide, true};
  if (box.token<CurrentSlideNotes>()) return ShownRole{TextRole::Notes, true};
  if (box.token<ClockToken>()) return ShownRole{TextRole::Clock, true};
  if (box.token<VideoRemaining>()) return ShownRole{TextRole::Clock, false};
  if (const auto* attribute = box.token<AttributeToken>()) {
    if (attribute->name == "title") return ShownRole{TextRole::Title, true};
    if (attribute->name == "band") return ShownRole{TextRole::Header, true};
    if (attribute->name == "next") return ShownRole{TextRole::NextSlide, false};
  }
  return std::nullopt;
}

// Where `box` stands in `from`, carried to the same place in `to`.
Rect mapped(const Rect& box, const Rect& from, const Rect& to) {
  if (!(from.w > 0) || !(from.h > 0)) return box;
  const float sx = to.w / from.w;
  const float sy = to.h / from.h;
  return {to.x + (box.x - from.x) * sx, to.y + (box.y - from.y) * sy, box.w * sx, box.h * sy};
}

void restyle(TextElement& box, const RoleStyle& stated, const RoleStyle& builtin, bool isMain) {
  const TextStyle& want = stated.style;
  const TextStyle& plain = builtin.style;
  TextStyle& style = box.style;
  if (want.size != plain.size && plain.size > 0 && std::isfinite(want.size)) {
    style.size = isMain ? want.size : style.size * (want.size / plain.size);
  }
  if (want.font.family != plain.font.family) style.font.family = want.font.family;
  if (want.font.file_hash != plain.font.file_hash) style.font.file_hash = want.font.file_hash;
  if (want.font.weight != plain.font.weight) style.font.weight = want.font.weight;
  if (want.font.style != plain.font.style) style.font.style = want.font.style;
  if (want.color != plain.color) style.color = want.color;
  if (want.effects != plain.effects) style.effects = want.effects;
  if (want.letter_spacing != plain.letter_spacing) style.letter_spacing = want.letter_spacing;
  if (want.all_caps != plain.all_caps) style.all_caps = want.all_caps;
  if (!isMain) return;
  if (want.align != plain.align) style.align = want.align;
  if (want.valign != plain.valign) style.valign = want.valign;
  if (want.line_height != plain.line_height) style.line_height = want.line_height;
  if (stated.autofit != builtin.autofit) box.autofit = stated.autofit;
}

}  // namespace

void place_stage_roles(std::vector<TextElement>& boxes, const std::map<TextRole, RoleStyle>& stated) {
  if (stated.empty()) return;
  for (TextElement& box : boxes) {
    const auto shown = role_shown_by(box);
    if (!shown) continue;
    const auto found = stated.find(shown->role);
    if (found == stated.end()) continue;
    const RoleStyle builtin = Theme::default_role_style(ThemeKind::Stage, shown->role);
    if (found->second.frame != builtin.frame) box.frame = mapped(box.frame, builtin.frame, found->second.frame);
    restyle(box, found->second, builtin, shown->isMain);
  }
}

}  // namespace qlm_domain::theme
