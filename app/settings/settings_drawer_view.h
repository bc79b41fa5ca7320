// The settings drawer's frame: a sidebar of panes beside the chosen one. The panes come from the
// features that own the settings, made of the rows in settings_rows.h. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/kit/view/view.h"
#include "models/chrome/settings_search.h"

namespace qlm {

struct SettingsPaneContent {
  SettingsPane pane{};
  // The pane's blocks, top to bottom. Made afresh each time the pane is chosen.
  std::function<std::vector<QWidget*>()> blocks;
  ui::Value<SettingsBadge> badge;
  // The drawer has come up.
  ui::Action onOpened;
  // The drawer has gone: drop any confirmation that is still waiting.
  ui::Action onClosed;
};

// Where the drawer opens.
struct SettingsPlace {
  // The first pane when unset.
  std::optional<SettingsPane> pane;
  // The identifier of a `settingsHighlight` row to mark and scroll to, with or without its "-row".
  QString highlight;
};

// `panes` must not be empty.
ui::View settingsDrawerView(const std::vector<SettingsPaneContent>& panes, const SettingsPlace& place,
                            ui::Action close);

// A row that a settings search can lead to.
ui::View settingsHighlight(const QString& identifier, QWidget* row);

}  // namespace qlm
