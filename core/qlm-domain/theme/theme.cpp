/*
 * Copies a role's look into a text box, and stacks one theme on another by filling the gaps in a
 * copy of the upper one.
 */
#include "core/qlm-domain/theme/theme.h"

#include <utility>

namespace qlm_domain {

TextElement RoleStyle::text_element(TextContent content) const {
  return {.content = std::move(content), .frame = frame, .style = style, .autofit = autofit};
}

// The id, name and kind stay this theme's. Roles are taken whole: if both themes state Lyrics,
// nothing of the base's Lyrics comes through, not even a field left at its default here.
Theme Theme::stacked_on(const Theme& base) const {
  Theme stacked = *this;
  if (!canvas) stacked.canvas = base.canvas;
  if (!background) stacked.background = base.background;
  if (!background_dim) stacked.background_dim = base.background_dim;
  if (!slide_split) stacked.slide_split = base.slide_split;
  if (!transition) stacked.transition = base.transition;
  if (!background_transition) stacked.background_transition = base.background_transition;
  if (!next_item_transition) stacked.next_item_transition = base.next_item_transition;
  if (stage_elements.empty()) stacked.stage_elements = base.stage_elements;
  if (stage_idle_elements.empty()) stacked.stage_idle_elements = base.stage_idle_elements;
  // Inserting leaves the roles that this theme already states alone.
  stacked.roles.insert(base.roles.begin(), base.roles.end());
  return stacked;
}

}  // namespace qlm_domain
