/*
 * Draws the trash button and the popover it opens, with a restore and a delete action on each item
 * and a button that empties the trash. The views read the items and the open flag from the model
 * through bindings and keep only a row's hover and focus for themselves. Choices go back to the
 * model, and those that delete for good only ask there, so the question is put elsewhere. Done and
 * the popover's own closing both clear `isPopoverOpen`, the flag the popover follows.
 */
#include <QApplication>

#include "app/kit/kit.h"
#include "app/library/trash/trash_views.h"
#include "models/assistant/delete_controls.h"
#include "models/library/trash/library_trash_model.h"

namespace qlm {
namespace {

using namespace ui;
using Trash = LibraryTrashModel;

constexpr qreal caption = tokens::textTag;

// Kinds are matched as exact text, case included. One that is not in the map gets the picture
// icon, so a new kind shows as a picture until it is added here.
QString iconOf(const QString& kind) {
  static const std::map<QString, QString> icons{{"Song", "song"},
                                                {"Show", "custom-slides"},
                                                {"Passage", "passage"},
                                                {"Video", "media-video"},
                                                {"Audio", "media-audio"}};
  const auto found = icons.find(kind);
  return found == icons.end() ? "media-picture" : found->second;
}

Button plainButton(Value<QString> title, Value<QColor> ink, Action action) {
  return button(std::move(title), std::move(action)).look(looks::plain).font(tokens::textName).ink(std::move(ink));
}

// Whether the keyboard is on the widget or inside it.
void followFocus(QWidget* widget, const State<bool>& hasFocus) {
  // The signal is application-wide because focus may land on one of the widget's children. `now`
  // is null when no widget has the focus, which counts as false. With the widget as context, the
  // connection ends when the widget does.
  QObject::connect(qApp, &QApplication::focusChanged, widget,
                   [=](QWidget*, QWidget* now) { hasFocus.set(now && widget->isAncestorOf(now)); });
}

View trashRow(Trash& trash, const TrashItem& item) {
  // The item is copied into both actions, since they run later, when the list entry behind the
  // reference may be gone.
  const auto restore = [&trash, item] { trash.restore(item); };
  const auto askToDelete = [&trash, item] { trash.askDeletePermanently(item); };
  const State<bool> isHovered;
  const State<bool> hasFocus;
  // Focus counts as well as hover, so the row's buttons also show for someone who reaches them by
  // keyboard.
  const auto isLit = [=] { return isHovered() || hasFocus(); };

  // The buttons are faded to nothing rather than hidden, so they keep their place in the row and
  // the title does not shift when they appear.
  const auto actions =
      row({.spacing = 2},
          plainButton(Trash::restoreTitle, DrawerStyle::link, restore).padding({6, 0}).id("trash-restore"),
          iconButton("remove", Trash::deletePermanentlyTitle, askToDelete, 18, caption)
              .id(QlmUiElement::trashDelete))
          .rigid()
          .opacity([=] { return isLit() ? 1.0 : 0.0; });
  const auto view =
      row({.spacing = 8, .padding = {8, 6}}, icon(iconOf(item.kind), caption).ink(DrawerStyle::secondary).width(14),
          text(item.title, tokens::textName, DrawerStyle::primary).help(item.title),
          text(item.kind, caption, DrawerStyle::tertiary).rigid(), spacer(), actions)
          .radius(tokens::radiusControl)
          .fill([=] { return isLit() ? DrawerStyle::rowHover : transparent; })
          .onHover(isHovered.setter())
          .focusable()
          .contextMenu([=] {
            // The menu runs the same two actions as the buttons and gives them the same ids, so
            // the delete entry goes by `QlmUiElement::trashDelete` in both places.
            return MenuItems{
                {.title = Trash::restoreTitle, .run = restore, .id = "trash-restore"},
                {.title = Trash::deletePermanentlyTitle, .run = askToDelete, .id = QlmUiElement::trashDelete}};
          })
          .id("trash-row")
          .label(item.title + ", " + item.kind);
  // Needs the finished widget, so it comes after the row is built. The bindings above already
  // share `hasFocus` and follow it from here on.
  followFocus(view, hasFocus);
  return view;
}

View trashList(Trash& trash) {
  return when([&] { return trash.items->empty(); },
              [] {
                return text(Trash::emptyTitle, tokens::textName, DrawerStyle::tertiary)
                    .centered()
                    .expandX()
                    .minHeight(72)
                    .id("trash-empty");
              },
              [&] {
                // Rows are keyed by the item's target, since two items may have the same title.
                // The list takes the height of its rows up to 220 and scrolls beyond that.
                return scrollView(forEach(
                                      column({.align = Align::fill}), trash.items,
                                      [](const TrashItem& item) { return item.target.key(); },
                                      [&](const TrashItem& item) { return trashRow(trash, item); }))
                    .fitsContent()
                    .maxHeight(220);
              });
}

View trashPopover(Trash& trash) {
  // Captures only the model, which outlives the views. The lambda itself is a local, so the ink
  // binding below has to copy it with `[=]`.
  const auto holdsItems = [&] { return !trash.items->empty(); };
  const auto header = row({.spacing = 8}, icon("remove").ink(DrawerStyle::secondary),
                          text("Trash", tokens::textPanel, DrawerStyle::primary, Weight::semibold), spacer(),
                          plainButton("Done", DrawerStyle::secondary, [&] { trash.isPopoverOpen = false; })
                              .cancelAction()
                              .id("trash-done"));
  // The tertiary ink already shows that there is nothing to empty, so the disabled opacity is kept
  // at 1 to avoid fading the words twice.
  const auto emptyButton =
      plainButton(
          Trash::emptyTrashTitle, [=] { return holdsItems() ? tokens::accentRedText : DrawerStyle::tertiary; },
          [&] { trash.askEmptyTrash(); })
          .enabled(holdsItems)
          .disabledOpacity(1)
          .id(QlmUiElement::trashEmptyTrash);
  return column({.padding = 12, .align = Align::fill}, header, gap(4),
                text(Trash::popoverSubtitle, caption, DrawerStyle::tertiary), gap(10), trashList(trash), gap(8),
                divider(DrawerStyle::divider), gap(8), row(spacer(), emptyButton))
      .width(320);
}

}  // namespace

View trashButtonView(LibraryTrashModel& trash) {
  // Tabular figures have equal widths, so the button does not jitter as the count in its title
  // changes.
  const auto face = row({.spacing = 5, .padding = {8, 2}}, icon("remove", caption),
                        text([&] { return trash.buttonTitle(); }).font(caption).tabular());
  return pressable(face, [&] { trash.togglePopover(); })
      .radius(tokens::radiusControl)
      .ink(DrawerStyle::secondary)
      .selectedInk(DrawerStyle::primary)
      .selectedFill(DrawerStyle::rowHover)
      .selected(trash.isPopoverOpen)
      .id("status-trash-button")
      .label([&] { return trash.items->empty() ? "Trash" : "Trash, " + counted(std::ssize(*trash.items), "item"); })
      .popoverWhile(trash.isPopoverOpen, [&] { return trashPopover(trash); },
                    {.id = "trash-popover",
                     .alignment = DropdownAlignment::trailing,
                     .placement = DropdownPlacement::above,
                     .onClose = [&] { trash.isPopoverOpen = false; }});
}

}  // namespace qlm
