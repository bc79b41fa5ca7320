/*
 * Collects panes and defines the settings overlay anew with each one added, which also sets the
 * menu's action.
 */
#include "app/shell/window/settings_overlay.h"

#include "app/shell/window/main_window_controller.h"

namespace qlm {

void SettingsOverlay::addPane(SettingsPaneContent pane) {
  // One pane of each kind: a later one takes the earlier one's place.
  std::erase_if(panes_, [&pane](const SettingsPaneContent& held) { return held.pane == pane.pane; });
  // Keeps the panes in the order of their kind, whatever order they are added in.
  const auto position = std::ranges::upper_bound(panes_, pane.pane, {}, &SettingsPaneContent::pane);
  panes_.insert(position, std::move(pane));

  const auto close = [this] { window_.overlays.dismiss(ConsoleOverlay::settings); };
  // The place is used up by one showing, so the next plain opening starts from a default one.
  const auto drawer = [this, close] { return settingsDrawerView(panes_, std::exchange(place_, {}), close); };
  window_.overlays.define(ConsoleOverlay::settings, {.content = drawer});
  window_.menu.onOpenSettings = [this] { window_.overlays.present(ConsoleOverlay::settings); };
}

void SettingsOverlay::open(SettingsPlace place) {
  place_ = std::move(place);
  // Presenting does nothing while the drawer shows, so it is dismissed first to be built with the
  // new place.
  window_.overlays.dismiss(ConsoleOverlay::settings);
  window_.overlays.present(ConsoleOverlay::settings);
}

}  // namespace qlm
