// The identifiers of the windows, panels and controls that a rule depends on when an assistant
// sees or uses the app, as the views put them on their controls (a control's object name, a
// painted part's accessible identifier). Expanded from the one catalogue that the engine's act
// rules read, so the two cannot drift. Any thread.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

#include "core/include/ui_catalogue.h"

namespace qlm {

namespace QlmUiSurface {

#define QLM_UI_SHELL_SURFACE(member, id, kind, root_member, root_id, name, mark, on_air) \
  QLM_UI_SHELL_SURFACE_##kind(member, id, root_member, root_id)
#define QLM_UI_SHELL_SURFACE_window(member, id, root_member, root_id) \
  inline constexpr const char* member = id;
#define QLM_UI_SHELL_SURFACE_panel(member, id, root_member, root_id) \
  inline constexpr const char* member = id;                          \
  inline constexpr const char* root_member = root_id;
QLM_UI_SURFACES(QLM_UI_SHELL_SURFACE)
#undef QLM_UI_SHELL_SURFACE_panel
#undef QLM_UI_SHELL_SURFACE_window
#undef QLM_UI_SHELL_SURFACE

namespace detail {

template <bool panels>
consteval auto surfaceIds() {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const auto& surface : qlm_ui::surfaces) n += surface.panel == panels ? 1 : 0;
    return n;
  }();
  std::array<const char*, count> ids{};
  std::size_t at = 0;
  for (const auto& surface : qlm_ui::surfaces) {
    if (surface.panel == panels) ids[at++] = panels ? surface.root.data() : surface.id.data();
  }
  return ids;
}

}  // namespace detail

// The window surfaces, by the identifier their windows carry.
inline constexpr auto windowIds = detail::surfaceIds<false>();
// The panel surfaces, by the identifier their root views carry.
inline constexpr auto panelRoots = detail::surfaceIds<true>();

}  // namespace QlmUiSurface

namespace QlmUiElement {

// A family names one of many controls of a kind: the prefix, a hyphen and a kebab-case suffix,
// which the builder does not check.
#define QLM_UI_SHELL_ELEMENT(member, id, kind, surface, role, mark, permission, summary) \
  QLM_UI_SHELL_ELEMENT_##kind(member, id)
#define QLM_UI_SHELL_ELEMENT_one(member, id) inline constexpr const char* member = id;
#define QLM_UI_SHELL_ELEMENT_family(member, id) \
  inline QString member(const QString& suffix) { return QStringLiteral(id "-") + suffix; }
QLM_UI_ELEMENTS(QLM_UI_SHELL_ELEMENT)
#undef QLM_UI_SHELL_ELEMENT_family
#undef QLM_UI_SHELL_ELEMENT_one
#undef QLM_UI_SHELL_ELEMENT

}  // namespace QlmUiElement

}  // namespace qlm
