// Menus of commands or choices, shown in a popover. Main thread only.
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

#include "app/kit/popups/popover_options.h"

namespace qlm::ui {

class Popover;

struct MenuItem {
  QString title;
  Action run;  // After the menu has closed.
  QString id;
  QString line;  // A smaller second line.
  bool isChecked = false;
  bool isEnabled = true;
  bool ruleAbove = false;
  bool isDestructive = false;
  bool isHeading = false;  // A caption that cannot be picked.
  QString help;
  QString tag;       // A short badge at the right.
  QString shortcut;  // A key caption at the right.
  QString icon;
  std::vector<MenuItem> submenu;
};

using MenuItems = std::vector<MenuItem>;
// Asked each time the menu opens.
using MenuSource = std::function<MenuItems()>;

// Works by pointer and by the arrow keys, Return and Escape.
Popover* openMenu(QWidget* anchor, const MenuItems& items, PopoverOptions options = {});

// Opens at a point of the widget, with the identifier "context-menu". No items, no menu.
Popover* openContextMenu(QWidget* widget, QPoint point, const MenuItems& items);
void attachContextMenu(QWidget* widget, MenuSource items);

}  // namespace qlm::ui
