// The two built-in themes and the style of each role in them.
#include <utility>

#include "core/qlm-domain/theme/theme.h"

namespace qlm_domain {
namespace {

// The parts of a role's style that differ between the two kinds; default_role_style turns them
// into a full RoleStyle. The frame is x, y, width and height as shares of the canvas.
struct RolePlace {
  Rect frame;
  float size;
  Align align;
  VAlign valign;
  AutoFit autofit;
};

constexpr NoAutoFit fixed;
constexpr ShrinkToFit to_half{0.5F};
constexpr ShrinkToFit to_two_fifths{0.4F};

// Each role needs a case here, because the switch has no default and running past it reaches
// std::unreachable, which is undefined behaviour. A new TextRole must therefore be added here and
// in stage_place.
RolePlace presentation_place(TextRole role) {
  using enum Align;
  using enum VAlign;
  switch (role) {
    case TextRole::Lyrics: return {{0.05F, 0.10F, 0.90F, 0.80F}, 0.12F, Centre, Middle, to_half};
    case TextRole::Title: return {{0.05F, 0.02F, 0.90F, 0.08F}, 0.06F, Centre, Middle, to_half};
    case TextRole::ScriptureBody: return {{0.08F, 0.10F, 0.84F, 0.68F}, 0.09F, Centre, Middle, to_half};
    case TextRole::ScriptureRef: return {{0.08F, 0.80F, 0.84F, 0.10F}, 0.05F, Centre, Middle, fixed};
    case TextRole::Header: return {{0.05F, 0.02F, 0.90F, 0.08F}, 0.05F, Centre, Top, fixed};
    case TextRole::Notes: return {{0.05F, 0.05F, 0.90F, 0.90F}, 0.05F, Left, Top, fixed};
    case TextRole::Clock: return {{0.72F, 0.02F, 0.23F, 0.08F}, 0.06F, Right, Top, fixed};
    case TextRole::NextSlide: return {{0.05F, 0.86F, 0.90F, 0.12F}, 0.05F, Centre, Middle, to_half};
    case TextRole::Credit: return {{0.05F, 0.92F, 0.90F, 0.05F}, 0.03F, Centre, Middle, to_half};
    // The name box ends at 0.76 + 0.07 = 0.83, where the title box begins. Bottom alignment above
    // and top alignment below keep the two lines together at that edge.
    case TextRole::LowerThirdName: return {{0.06F, 0.76F, 0.88F, 0.07F}, 0.055F, Left, Bottom, to_half};
    case TextRole::LowerThirdTitle: return {{0.06F, 0.83F, 0.88F, 0.05F}, 0.035F, Left, Top, to_half};
  }
  std::unreachable();
}

RolePlace stage_place(TextRole role) {
  using enum Align;
  using enum VAlign;
  switch (role) {
    // The lyrics, title, header, notes and clock rows repeat the frame and size of their boxes in
    // Theme::default_stage_elements. Stated roles move those boxes relative to the built-in place,
    // so change both together.
    case TextRole::Lyrics: return {{0.04F, 0.23F, 0.92F, 0.50F}, 0.09F, Centre, Middle, to_two_fifths};
    case TextRole::Title: return {{0.04F, 0.08F, 0.56F, 0.065F}, 0.045F, Left, Middle, to_half};
    case TextRole::ScriptureBody: return {{0.02F, 0.18F, 0.96F, 0.46F}, 0.10F, Centre, Middle, to_two_fifths};
    case TextRole::ScriptureRef: return {{0.02F, 0.09F, 0.96F, 0.07F}, 0.05F, Left, Middle, fixed};
    case TextRole::Header: return {{0.04F, 0.145F, 0.56F, 0.045F}, 0.03F, Left, Top, to_half};
    case TextRole::Notes: return {{0.04F, 0.89F, 0.92F, 0.08F}, 0.032F, Left, Middle, to_two_fifths};
    case TextRole::Clock: return {{0.62F, 0.04F, 0.34F, 0.10F}, 0.085F, Right, Top, fixed};
    // One frame covers both the label and the words of the next slide: it runs from 0.04, where
    // the label starts, to 0.96, where the words end.
    case TextRole::NextSlide: return {{0.04F, 0.76F, 0.92F, 0.12F}, 0.045F, Left, Top, to_two_fifths};
    case TextRole::Credit: return {{0.02F, 0.92F, 0.96F, 0.05F}, 0.03F, Centre, Middle, to_two_fifths};
    case TextRole::LowerThirdName:
    case TextRole::LowerThirdTitle: return presentation_place(role);
  }
  std::unreachable();
}

// Must not call Theme::builtin, because it runs while that function's statics are being
// initialised, and re-entering them is undefined behaviour.
Theme make_builtin(ThemeKind kind) {
  constexpr Transition cut;
  constexpr Transition dissolve{.kind = TransitionKind::Dissolve, .duration_ns = 500'000'000};
  constexpr Transition through_black{.kind = TransitionKind::ThroughBlack, .duration_ns = 1'000'000'000};

  const bool stage = kind == ThemeKind::Stage;
  Theme theme{.id = stage ? default_stage_theme_id : default_presentation_theme_id,
              .name = stage ? "Default Stage" : "Default",
              .kind = kind,
              .canvas = CanvasAspect{},
              .background = SolidContent{black},
              .slide_split = SlideSplit{},
              .transition = stage ? cut : dissolve,
              .background_transition = stage ? cut : dissolve,
              .next_item_transition = stage ? cut : through_black,
              .stage_elements = Theme::default_stage_elements(kind),
              .stage_idle_elements = Theme::default_stage_idle_elements(kind)};
  // With an entry for each role, this theme can be the bottom layer in resolve and leave no role
  // undecided.
  for (const TextRole role : all_text_roles) theme.roles[role] = Theme::default_role_style(kind, role);
  return theme;
}

}  // namespace

RoleStyle Theme::default_role_style(ThemeKind kind, TextRole role) {
  const RolePlace place = kind == ThemeKind::Stage ? stage_place(role) : presentation_place(role);
  TextStyle style{.size = place.size, .align = place.align, .valign = place.valign};
  if (role == TextRole::Credit) style.color = white.with_alpha(0.7F);
  if (role == TextRole::LowerThirdName)
    style.effects = {.background_fill = black.with_alpha(0.6F), .padding = 0.02F};
  return {place.frame, std::move(style), place.autofit};
}

// Both themes are built on the first call, whichever kind is asked for, and the initialisation of
// local statics is thread-safe. Later calls return the same objects.
const Theme& Theme::builtin(ThemeKind kind) {
  static const Theme presentation = make_builtin(ThemeKind::Presentation);
  static const Theme stage = make_builtin(ThemeKind::Stage);
  return kind == ThemeKind::Stage ? stage : presentation;
}

// Null means that the id is not a built-in one, so callers must check before use. The pointer does
// not hand over ownership.
const Theme* Theme::builtin_with_id(ThemeId id) {
  if (id == default_presentation_theme_id) return &default_presentation();
  if (id == default_stage_theme_id) return &default_stage();
  return nullptr;
}

}  // namespace qlm_domain
