/*
 * Builds a popover of rows from a list of items and keeps one highlighted index that the pointer
 * and the keys both move. Picking a row either opens its submenu, which is another Menu anchored
 * to that row, or closes the whole chain of menus and then runs the action. The highlight stands
 * in for keyboard focus: the panel receives the keys, and rows are not focused in turn. The public
 * functions differ in how they place the panel and whether they accept an empty list.
 */
#include "app/kit/popups/menu.h"

#include <QContextMenuEvent>

#include "app/kit/controls/button.h"
#include "app/kit/controls/graphics.h"
#include "app/kit/layout/scroll.h"
#include "platform/key_chord.h"

namespace qlm::ui {
namespace {

constexpr int panelPadding = 4;
constexpr int leastWidth = 200;

bool canPick(const MenuItem& item) { return item.isEnabled && !item.isHeading; }

// The point nearest to the wanted one, in the widget's coordinates, at which a panel fits its window.
QPoint keptInWindow(const QWidget* widget, QPoint wanted, QSize size) {
  // The window's rectangle as seen from the widget. With the widget at x 300 in a window 800 wide
  // it runs from -300 to 499, so a panel 200 wide wanted at 400 is moved to 300. The outer max
  // wins when the panel is larger than the window, which keeps its top left corner in view.
  const auto room = widget->window()->rect().translated(-widget->mapTo(widget->window(), QPoint()));
  return {std::max(room.x(), std::min(wanted.x(), room.right() + 1 - size.width())),
          std::max(room.y(), std::min(wanted.y(), room.bottom() + 1 - size.height()))};
}

View tagBadge(const MenuItem& item) {
  return badge(item.tag, {.font = {tokens::textBody, Weight::semibold},
                          .ink = item.isEnabled ? DrawerStyle::link : DrawerStyle::tertiary,
                          .fill = transparent,
                          .border = item.isEnabled ? DrawerStyle::accent : DrawerStyle::divider,
                          .padding = {5, 1}});
}

View rowFace(const MenuItem& item, bool hasCheckColumn) {
  const auto ink = item.isDestructive ? tokens::accentRedText : DrawerStyle::primary;
  auto face = row({.spacing = 8, .padding = {8, 5}, .align = Align::baseline});
  if (hasCheckColumn) face->add(icon(item.isChecked ? "check" : "", 11).ink(DrawerStyle::link));
  if (!item.icon.isEmpty()) face->add(icon(item.icon).ink(item.isDestructive ? ink : DrawerStyle::tertiary));
  face->add(column({.spacing = 1}, text(item.title, tokens::textName, ink, Weight::medium),
                   text(item.line, tokens::textBody, DrawerStyle::tertiary).visible(!item.line.isEmpty())));
  face->add(spacer(12));
  if (!item.tag.isEmpty()) face->add(tagBadge(item));
  if (!item.shortcut.isEmpty())
    face->add(text(item.shortcut, tokens::textBody, tokens::textPlaceholder).rigid());
  if (!item.submenu.empty()) face->add(icon("chevron", 10).ink(DrawerStyle::tertiary));
  return face;
}

class Menu final : public Popover {
 public:
  // The constructor also opens the menu, so whoever creates one must not call present() again.
  Menu(QWidget* anchor, MenuItems items, PopoverOptions options, Menu* parent = nullptr)
      : Popover(anchor, std::move(options)), items_(std::move(items)), parent_(parent) {
    role = QAccessible::PopupMenu;
    const auto list =
        column({.padding = panelPadding, .align = Align::fill}).minWidth(leastWidth).maxWidth(3 * leastWidth);
    // The menus of a drawer are choices, and keep the column whether or not one is checked.
    const bool hasCheckColumn = std::ranges::any_of(
        items_, [](const MenuItem& item) { return item.isChecked || !item.line.isEmpty(); });
    // Headings get an entry in `rows_` too, so one index serves both `items_` and `rows_`.
    for (int index = 0; index < std::ssize(items_); ++index) {
      if (items_[index].ruleAbove) list->add(divider().margin({0, 4}));
      rows_.push_back(makeRow(index, hasCheckColumn));
      list->add(rows_.back());
    }
    present(scrollView(list).fitsContent());
  }

 private:
  View makeRow(int index, bool hasCheckColumn) {
    const auto& item = items_[index];
    if (item.isHeading)
      return text(item.title, tokens::textBody, tokens::textPlaceholder, Weight::semibold)
          .padding({8, 5})
          .id(item.id);
    return pressable(rowFace(item, hasCheckColumn), [this, index] { pick(index); })
        .id(item.id)
        .label(item.title)
        .value(item.line)
        .help(item.help)
        .role(QAccessible::MenuItem)
        .selected(item.isChecked)
        .enabled(item.isEnabled)
        .disabledOpacity(0.45)
        .radius(tokens::radiusControl)
        .fill([this, index] { return highlighted_() == index ? tokens::surfaceSelected : transparent; })
        .onHover([this, index](bool hovered) { hover(index, hovered); });
  }

  // Leaving a row clears the highlight only while no submenu is open; otherwise the row would lose
  // its mark as the pointer crosses into the submenu. The highlight moves before a submenu opens,
  // because openSubmenu() does nothing while the previous one is still open.
  void hover(int index, bool hovered) {
    if (hovered && canPick(items_[index])) {
      highlight(index);
      if (!items_[index].submenu.empty()) openSubmenu(index);
    } else if (highlighted_() == index && !hasSubmenuOpen()) {
      highlighted_ = -1;
    }
  }

  [[nodiscard]] bool hasSubmenuOpen() const { return submenu_ && submenu_->isOpen(); }

  void highlight(int index) {
    if (highlighted_.set(index) && submenu_) submenu_->dismiss();
  }

  // Moves to the next row that can be picked, wrapping at the ends. With five items and no
  // highlight, Down goes from -1 to 0, and Up starts from 0 and goes to (0 - 1 + 5) % 5 = 4.
  // Adding the count keeps the remainder from going negative. After one full round without a
  // match, the highlight stays as it was.
  void step(int direction) {
    const int count = int(items_.size());
    int index = highlighted_() < 0 && direction < 0 ? 0 : highlighted_();
    for (int tried = 0; tried < count; ++tried) {
      index = (index + direction + count) % count;
      if (!canPick(items_[index])) continue;
      highlight(index);
      return revealInScrollers(rows_[index], rows_[index]->rect());
    }
  }

  // Opens to the right of the row, or to the left if the right has no room. For a row 200 wide the
  // wanted x is 204; if keptInWindow() has to change that, a submenu 200 wide is tried at -204
  // instead.
  void openSubmenu(int index) {
    if (hasSubmenuOpen()) return;
    QWidget* anchor = rows_[index];
    const auto beside = [anchor](QSize size) {
      // The panel has a padding of 1 around the list's own 4, so raising it by 5 sets its first
      // row level with this one.
      const QPoint right(anchor->width() + panelPadding, -panelPadding - 1);
      const bool fits = keptInWindow(anchor, right, size).x() == right.x();
      return keptInWindow(anchor, fits ? right : QPoint(-size.width() - panelPadding, right.y()), size);
    };
    // A press on the row that opened the submenu must not close it, or the same click would shut
    // it and open it again.
    submenu_ = new Menu(anchor, items_[index].submenu,
                        {.id = objectName() + "-submenu",
                         .keepsOpen = [anchor](QWidget* pressed) { return anchor->isAncestorOf(pressed); },
                         .position = beside},
                        this);
  }

  void pick(int index) {
    if (!items_[index].submenu.empty()) {
      highlight(index);
      return openSubmenu(index);
    }
    // Copied before the menus close, since the items belong to a menu that is about to go.
    const auto run = items_[index].run;
    // Runs from the innermost menu outwards. `parent_` is read after dismiss(), so a menu has to
    // outlive that call.
    for (auto* menu = this; menu; menu = menu->parent_) menu->dismiss();
    if (run) run();
  }

  void keyPressEvent(QKeyEvent* event) override {
    // A shortcut is matched by its caption, so the item's text must be spelt exactly as
    // chordCaption() spells it. Headings and disabled items do not answer, and the key then goes
    // on to the navigation below.
    if (const auto chord = chordOf(*event)) {
      const auto named = std::ranges::find(items_, chordCaption(*chord), &MenuItem::shortcut);
      if (named != items_.end() && canPick(*named)) return pick(int(named - items_.begin()));
    }
    const int index = highlighted_();
    const bool opens = index >= 0 && !items_[index].submenu.empty();
    if (isKey(*event, Qt::Key_Down)) step(1);
    if (isKey(*event, Qt::Key_Up)) step(-1);
    // Left closes a submenu alone; in the outermost menu it does nothing.
    if (isKey(*event, Qt::Key_Left) && parent_) dismiss();
    if (index >= 0 && (isKey(*event, Qt::Key_Return) || isKey(*event, Qt::Key_Space) ||
                       (opens && isKey(*event, Qt::Key_Right)))) {
      pick(index);
      // A submenu opened by key starts with its first available row highlighted, so the arrows can
      // go on from there. One opened by the pointer starts with none.
      if (opens) submenu_->step(1);
    }
  }

  // Tab moves the highlight like the arrows, in place of the focus ring of KeyScope.
  bool focusNextPrevChild(bool next) override {
    step(next ? 1 : -1);
    return true;
  }

  MenuItems items_;
  // Null for the outermost menu, which ends the loop in pick().
  Menu* parent_;
  std::vector<QWidget*> rows_;
  // -1 while no row is highlighted.
  Published<int> highlighted_{-1};
  QPointer<Menu> submenu_;
};

}  // namespace

Popover* openMenu(QWidget* anchor, const MenuItems& items, PopoverOptions options) {
  return new Menu(anchor, items, std::move(options));
}

Popover* openContextMenu(QWidget* widget, QPoint point, const MenuItems& items) {
  if (items.empty()) return nullptr;
  // The left press that closes the menu is used up, even over the widget itself. The offset of one
  // pixel keeps the panel's corner clear of the pointer.
  return openMenu(
      widget, items,
      {.id = "context-menu", .outsideClickPasses = false, .position = [widget, point](QSize size) {
         return keptInWindow(widget, point + QPoint(1, 1), size);
       }});
}

void attachContextMenu(QWidget* widget, MenuSource items) {
  onEvent(widget, [widget, items = std::move(items)](QEvent& event) {
    if (event.type() != QEvent::ContextMenu) return false;
    // With no items the event stays unaccepted and goes on, so the widget itself or one of its
    // parents can still show a menu.
    event.setAccepted(openContextMenu(widget, static_cast<QContextMenuEvent&>(event).pos(), items()) !=
                      nullptr);
    return event.isAccepted();
  });
}

}  // namespace qlm::ui
