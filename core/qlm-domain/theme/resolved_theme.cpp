/*
 * Flattens a stack of themes into one ResolvedTheme, in which the last layer that states a field
 * wins. resolve starts from the built-in theme of the floor's kind and hands each layer that is
 * given to lay_over, so the order of those calls is the order of precedence. Roles are merged one
 * at a time, and an empty stage list counts as unstated, so a layer cannot clear the boxes below
 * it.
 */
#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_domain::theme {
namespace {

void lay_over(ResolvedTheme& resolved, const Theme& layer, TransitionLevel level) {
  if (layer.background) resolved.background = *layer.background;
  if (layer.background_dim) resolved.background_dim = *layer.background_dim;
  if (layer.canvas) resolved.canvas = *layer.canvas;
  if (layer.slide_split) resolved.slide_split = *layer.slide_split;
  if (!layer.stage_elements.empty()) resolved.stage_elements = layer.stage_elements;
  if (!layer.stage_idle_elements.empty()) resolved.stage_idle_elements = layer.stage_idle_elements;
  for (const auto& [role, style] : layer.roles) resolved.roles[role] = style;
  // A stage theme's own roles move and style its boxes; the built-in one's are where they stand.
  if (layer.kind == ThemeKind::Stage && &layer != &Theme::default_stage() && layer.id != default_stage_theme_id) {
    // Has to follow the copy of stage_elements above, so that the boxes being moved are the
    // layer's own where it has some.
    place_stage_roles(resolved.stage_elements, layer.roles);
  }

  const auto take = [level](const std::optional<Transition>& stated, Transition& moment,
                            TransitionLevel& source) {
    if (!stated) return;
    moment = *stated;
    // Changes together with the transition: a layer that states none leaves the earlier level
    // standing.
    source = level;
  };
  take(layer.transition, resolved.transition, resolved.moment_sources.words);
  take(layer.background_transition, resolved.background_transition, resolved.moment_sources.background);
  take(layer.next_item_transition, resolved.next_item_transition, resolved.moment_sources.next_item);
}

}  // namespace

ResolvedTheme resolve(const Theme& floor, const Theme* first, const Theme* second, const Theme* slide) {
  ResolvedTheme resolved;
  // The built-in theme decides whatever even the floor leaves open.
  lay_over(resolved, Theme::builtin(floor.kind), TransitionLevel::Output);
  lay_over(resolved, floor, TransitionLevel::Output);
  if (first) lay_over(resolved, *first, TransitionLevel::Theme);
  if (second) lay_over(resolved, *second, TransitionLevel::Theme);
  if (slide) lay_over(resolved, *slide, TransitionLevel::Slide);
  return resolved;
}

}  // namespace qlm_domain::theme
