#include "app/show/words/insert_menu_view.h"

#include "app/kit/kit.h"
#include "app/show/show_colours.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

ShowInsertMenuRow::Inks ShowInsertMenuRow::inks(bool enabled, bool selected) {
  if (!enabled) return {white(0.245), white(0.245), white(0.245), QColor()};
  return {colours::secondaryText, colours::primaryText, colours::secondaryText,
          selected ? colours::selectedFill : QColor()};
}

View ShowInsertMenuRow::view() const {
  const bool enabled = item.isEnabled();
  const Inks ink = inks(enabled, selected);
  const auto label = row({.spacing = 8}, text(item.glyph, 13, ink.glyph).width(22), text(item.title, 14, ink.title).rigid(),
                         spacer(8), text(item.hint, 12, ink.hint).rigid());
  const ButtonLook look{.font = {14}, .padding = {9, 7}, .radius = 6, .normal = {.fill = ink.fill}};
  auto face = pressable(label, [enabled, pick = pick, kind = item.kind] {
                if (enabled && pick) pick(kind);
              })
                  .look(look)
                  .selected(selected)
                  .label(item.title + ", " + item.hint)
                  .id("show-editor-insert-" + rawValue(item.kind));
  if (enabled) {
    face = face.onHover([hover = hover, kind = item.kind](bool inside) {
      if (inside && hover) hover(kind);
    });
  }
  if (item.disabledReason) face = face.help(*item.disabledReason);
  return face;
}

View ShowInsertMenuView::view() const {
  std::vector<QWidget*> rows;
  if (!menu.query.isEmpty())
    rows.push_back(text("/" + menu.query, 11, colours::secondaryText).padding({9, 4}).id("show-editor-insert-query"));
  for (const ShowInsertItem& item : menu.items()) {
    rows.push_back(ShowInsertMenuRow{.item = item, .selected = menu.selected == item.kind, .pick = pick, .hover = hover}.view());
  }
  return column({.padding = 4, .align = Align::fill}, rows)
      .minWidth(minimumWidth)
      .role(QAccessible::List)
      .id("show-editor-insert-menu");
}

}  // namespace qlm
