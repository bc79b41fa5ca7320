// Offers the settings drawer over the console, from the moment that a feature gives it a pane. The
// application owns it; main thread only.
#pragma once

#include <vector>

#include "app/settings/settings_drawer_view.h"

namespace qlm {

class MainWindowController;

class SettingsOverlay {
 public:
  explicit SettingsOverlay(MainWindowController& window) : window_(window) {}

  // Replaces a pane of the same kind.
  void addPane(SettingsPaneContent pane);
  // A drawer that is already open is replaced.
  void open(SettingsPlace place);

 private:
  MainWindowController& window_;
  std::vector<SettingsPaneContent> panes_;
  SettingsPlace place_;
};

}  // namespace qlm
