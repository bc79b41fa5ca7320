/*
 * Builds the drawer as a header above a sidebar and one pane body, tied together by a single
 * `place` state. A click on a sidebar row writes that state, and the body, which switches on its
 * pane, then builds the chosen pane's blocks. A highlight travels in the same state:
 * `settingsHighlight` names a row while a pane is being made, and `paneView` looks for that name
 * in the finished blocks to mark it and scroll to it.
 */
#include "app/settings/settings_drawer_view.h"

#include "app/kit/kit.h"
#include "models/assistant/ui_elements.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int sidebarWidth = 180;
constexpr int widestPane = 640;

// A search row leads to the row's own identifier, which already ends so.
QString highlightId(const QString& identifier) {
  // Both the naming and the lookup pass through here, so "music" and "music-row" lead to the same
  // row. An empty identifier would become "-row", which is why `paneView` tests for it first.
  return identifier.endsWith("-row") ? identifier : identifier + "-row";
}

View badgeView(const SettingsBadge& mark) {
  switch (mark.kind) {
    case SettingsBadge::Kind::none: return nullptr;
    case SettingsBadge::Kind::count:
      return badge(QString::number(mark.count), {.fill = DrawerStyle::accent, .radius = capsule});
    case SettingsBadge::Kind::attention: return dot(DrawerStyle::attention, 7).label("Needs attention");
    case SettingsBadge::Kind::waiting: return dot(DrawerStyle::accent, 7).label("Waiting");
  }
  // Each kind returns above, so a new kind needs its own case; reaching this point is undefined
  // behaviour.
  std::unreachable();
}

View sidebarRow(const SettingsPaneContent& content, const State<SettingsPlace>& place) {
  const SettingsPane pane = content.pane;
  // Setting only the pane leaves the highlight empty, so a mark from the opening search does not
  // follow the operator to another pane.
  return pressable(row({.spacing = 8}, text(titleOf(pane)), spacer(), switchOn(content.badge, badgeView)),
                   [place, pane] { place.set({pane}); })
      .look(looks::subtle)
      .height(30)
      .selected([place, pane] { return place().pane == pane; })
      .role(QAccessible::PageTab)
      .id("settings-pane-" + idOf(pane));
}

View paneView(const SettingsPaneContent& content, const QString& highlight) {
  const auto blocks = column({.spacing = 14, .padding = {20, 16}, .align = Align::fill}, content.blocks())
                          .expandX()
                          .maxWidth(widestPane);
  const QString marked = highlight.isEmpty() ? QString() : highlightId(highlight);
  // The blocks must already be in the column, because `findChildren` sees only its descendants.
  // The test for an empty `marked` matters: widgets without a name have an empty object name and
  // would match it.
  for (QWidget* row : blocks->findChildren<QWidget*>()) {
    if (!marked.isEmpty() && row->objectName() == marked) enclosing<Element>(row)->setSelected(true);
  }
  return scrollView(column(blocks)).reveals(marked);
}

}  // namespace

View settingsDrawerView(const std::vector<SettingsPaneContent>& panes, const SettingsPlace& opening,
                        Action close) {
  // An unset pane equals none in the list, so it falls back to the first, as does a pane that is
  // not there. The lambda holds its own copy of the list, since the body calls it after this
  // function has returned.
  const auto contentOf = [panes](std::optional<SettingsPane> pane) {
    const auto found = std::ranges::find(panes, pane, &SettingsPaneContent::pane);
    return found == panes.end() ? panes.front() : *found;
  };
  // Resolved before it is stored, so the state starts on a pane that has a sidebar row to show as
  // selected.
  const State<SettingsPlace> place({contentOf(opening.pane).pane, opening.highlight});

  const auto header = row({.padding = {16, 0, 10, 0}},
                          text("Settings", tokens::textPanel, DrawerStyle::primary, Weight::semibold),
                          spacer(), overlayCloseButton("Close settings", "settings-close", std::move(close)))
                          .height(48);
  const auto sidebar =
      column({.spacing = 2, .padding = 8, .align = Align::fill},
             each(panes, [&](const SettingsPaneContent& pane) { return sidebarRow(pane, place); }))
          .width(sidebarWidth);
  const auto body =
      switchOn([place] { return place().pane; },
               [place, contentOf](auto pane) { return paneView(contentOf(pane), place().highlight); });
  return column({.align = Align::fill}, header, divider(),
                row({.align = Align::fill}, sidebar, divider(), body))
      .id(QlmUiSurface::settingsRoot)
      .expand()
      .margin({8, 0})
      .radius(tokens::radiusCard)
      .fill(DrawerStyle::surface)
      .border(DrawerStyle::divider)
      .onShown([panes](bool isShown) {
        // The hooks of every pane run, not just those of the one on screen; a pane without a hook
        // is passed over.
        for (const auto& pane : panes) {
          const auto& tell = isShown ? pane.onOpened : pane.onClosed;
          if (tell) tell();
        }
      });
}

View settingsHighlight(const QString& identifier, QWidget* row) {
  return box(row)
      .id(highlightId(identifier))
      .radius(tokens::radiusControl)
      .selectedFill(DrawerStyle::selected);
}

}  // namespace qlm
