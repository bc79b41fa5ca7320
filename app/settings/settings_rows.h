// The blocks and rows that every pane of the settings drawer is made of. Main thread only.
#pragma once

#include "app/kit/layout/stacks.h"

namespace qlm {

// Rows, top to bottom and edge to edge, on the drawer's card.
ui::View settingsCard(const std::vector<QWidget*>& rows);
ui::View settingsDivider();
// The second line is left out while it is empty.
ui::View settingsPaneHeading(ui::Value<QString> title, ui::Value<QString> line = {},
                             QWidget* trailing = nullptr);
ui::View settingsNotice(ui::Value<QString> notice, const QString& identifier);
ui::View settingsMoreMenu(const QString& label, const QString& identifier, ui::MenuSource items);

// Asks, in place, before something is removed.
struct SettingsConfirmRow {
  QString line;
  QString confirmTitle;
  QString cancelTitle;
  // The buttons add "-cancel" and, unless there is a `confirmIdentifier`, "-confirm".
  QString identifier;
  QString confirmIdentifier;
  ui::Action confirm;
  ui::Action cancel;
};

ui::View settingsConfirmRow(const SettingsConfirmRow& question);

}  // namespace qlm
