// The layout of a drawer's tab: a list at the left, and beside it the details of what is selected.
// Main thread only.
#pragma once

#include "app/kit/controls/button.h"

namespace qlm::ui {

// The list takes this share of the width, within these limits.
struct MasterWidth {
  double share = 0;
  int narrowest = 0;
  int widest = 0;
};

// The list scrolls; the detail is given all the room that is left.
View masterDetail(QWidget* list, QWidget* detail, MasterWidth width);
View masterHeading(const QString& title);
Button masterRow(QWidget* content, Value<bool> isSelected, Action select);

// A card of `settingLine`s; put dividers between them.
ViewOf<Stack> settingLines(const StackContent auto&... lines) {
  return column({.align = Align::fill}, lines...)
      .radius(tokens::radiusCard)
      .fill(DrawerStyle::card)
      .border(DrawerStyle::divider);
}
// A label at the left and its control at the right.
View settingLine(const QString& label, QWidget* control);

}  // namespace qlm::ui
