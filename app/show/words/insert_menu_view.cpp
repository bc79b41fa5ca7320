/*
 * Builds the insert menu as kit views whose filter text, rows and fills are read through closures
 * from one published copy of the menu. That copy sits in a QObject owned by the outermost widget,
 * so `reshow` can find it there and replace it, and the closures then yield the new state. Presses
 * and hovers only go out through the callbacks: the highlight moves when the owner hands a changed
 * menu back.
 */
#include "app/show/words/insert_menu_view.h"

#include "app/kit/kit.h"
#include "app/show/show_colours.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

// The enabled test comes first, so a refused row gets no ground even when it is selected. The
// invalid QColor stands for no fill.
ShowInsertMenuRow::Inks ShowInsertMenuRow::inks(bool enabled, bool selected) {
  if (!enabled) return {white(0.245), white(0.245), white(0.245), QColor()};
  return {colours::secondaryText, colours::primaryText, colours::secondaryText,
          selected ? colours::selectedFill : QColor()};
}

View ShowInsertMenuRow::view() const { return view(item, selected, pick, hover); }

View ShowInsertMenuRow::view(const ShowInsertItem& item, Value<bool> selected,
                             const std::function<void(ShowInsertKind)>& pick,
                             const std::function<void(ShowInsertKind)>& hover) {
  const bool enabled = item.isEnabled();
  // Glyph, title and hint have the same ink whether selected or not, so they are taken once here;
  // only the fill is asked for again.
  const Inks ink = inks(enabled, false);
  const auto label =
      row({.spacing = 8}, text(item.glyph, 13, ink.glyph).width(22), text(item.title, 14, ink.title).rigid(),
          spacer(8), text(item.hint, 12, ink.hint).rigid());
  const ButtonLook look{.font = {14}, .padding = {9, 7}, .radius = 6};
  auto face = pressable(label,
                        [enabled, pick, kind = item.kind] {
                          // A refused row can still be pressed, so the press is dropped here. An
                          // empty callback is allowed too.
                          if (enabled && pick) pick(kind);
                        })
                  .look(look)
                  // The kit fades a change of fill.
                  .fill([selected, enabled] { return inks(enabled, selected()).fill; })
                  .selected(selected)
                  .label(item.title + ", " + item.hint)
                  .id("show-editor-insert-" + rawValue(item.kind));
  if (enabled) {
    face = face.onHover([hover, kind = item.kind](bool inside) {
      if (inside && hover) hover(kind);
    });
  }
  if (item.disabledReason) face = face.help(*item.disabledReason);
  return face;
}

namespace {

// The menu that a view shows, found again by `reshow`.
class ShownMenu final : public QObject {
 public:
  ShownMenu(QObject* view, const ShowInsertMenu& menu) : QObject(view), menu(menu) {}
  Published<ShowInsertMenu> menu;
};

}  // namespace

View ShowInsertMenuView::view() const {
  // The closures below keep a reference into the holder, so it is on the heap, where it does not
  // move. It has no parent yet because the stack is built from those closures.
  auto* holder = new ShownMenu(nullptr, menu);
  Published<ShowInsertMenu>& shown = holder->menu;
  const auto query = [&shown] { return shown().query; };
  // Rows are keyed by kind, so an item that stays in the filtered list keeps its widget.
  const auto rows = forEach(
      column({.align = Align::fill}), [&shown] { return shown().items(); }, &ShowInsertItem::kind,
      [&shown, pick = pick, hover = hover](const ShowInsertItem& item) -> QWidget* {
        return ShowInsertMenuRow::view(
            item, [&shown, kind = item.kind] { return shown().selected == kind; }, pick, hover);
      });
  auto stack = column({.padding = 4, .align = Align::fill},
                      text([query] { return "/" + query(); }, 11, colours::secondaryText)
                          .padding({9, 4})
                          .visible([query] { return !query().isEmpty(); })
                          .id("show-editor-insert-query"),
                      rows)
                   .minWidth(minimumWidth)
                   .role(QAccessible::List)
                   .id("show-editor-insert-menu");
  // Ties the holder's life to the widget whose closures read it, and makes it the direct child
  // that `reshow` looks for.
  holder->setParent(stack.get());
  return stack;
}

bool ShowInsertMenuView::reshow(QWidget* shown, const ShowInsertMenu& menu) {
  if (!shown) return false;
  for (QObject* child : shown->children()) {
    // ShownMenu has no Q_OBJECT macro, so qobject_cast cannot find it.
    if (auto* holder = dynamic_cast<ShownMenu*>(child)) {
      holder->menu = menu;
      return true;
    }
  }
  return false;
}

}  // namespace qlm
