/*
 * Lays out a list and its details side by side and builds the list's headings, rows and setting
 * lines. The list's width follows the measured room, and the detail expands into the rest.
 */
#include "app/kit/layout/master_detail.h"

#include "app/kit/layout/dynamic.h"
#include "app/kit/layout/scroll.h"

namespace qlm::ui {

View masterDetail(QWidget* list, QWidget* detail, MasterWidth width) {
  return measured([&](const Published<QSize>& room) {
    const auto listWidth = [&room, width] {
      // The limits win over the share: at a share of 0.3 and limits of 220 and 280, a room 1000
      // wide gives 280, not 300. `narrowest` must not exceed `widest`, or the clamp is undefined.
      return std::clamp(qRound(room->width() * width.share), width.narrowest, width.widest);
    };
    return row({.align = Align::fill}, scrollView(list).width(listWidth).hugX(), divider(DrawerStyle::divider),
               box(detail).expand());
  });
}

View masterHeading(const QString& title) {
  return text(title, tokens::textBody, DrawerStyle::tertiary, Weight::semibold).padding({6, 14, 6, 4});
}

Button masterRow(QWidget* content, Value<bool> isSelected, Action select) {
  return pressable(content, std::move(select))
      .radius(tokens::radiusCard)
      .selected(std::move(isSelected))
      .selectedFill(DrawerStyle::selected);
}

View settingLine(const QString& label, QWidget* control) {
  return row({.spacing = 8, .padding = {12, 0, 8, 0}}, text(label, tokens::textName, DrawerStyle::secondary),
             spacer(8), control)
      .minHeight(40);
}

}  // namespace qlm::ui
