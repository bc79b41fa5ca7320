/*
 * Turns clicks and keys into one action and builds the application's kinds of button on top of
 * that. Mouse release and the keyboard both end in press(), which runs the stored action if the
 * button is enabled. Menus and popovers are such actions too: they open their popup and hand it to
 * holdOpen(), which keeps the button looking pressed until the popup closes. The look sets font,
 * height and padding together, so the builders apply it first and their own changes afterwards.
 */
#include "app/kit/controls/button.h"

#include <QMouseEvent>

#include "app/kit/controls/graphics.h"

namespace qlm::ui {

Pressable::Pressable() : Stack(Arrangement::row, {.spacing = 5, .justify = Align::center}) {
  role = QAccessible::Button;
  disabledOpacity = 0.4;
  defaultAction = [] {};
  setFocusPolicy(Qt::TabFocus);
}

void Pressable::press() {
  const auto action = defaultAction;  // It may replace itself.
  if (isEnabled() && action) action();
}

void Pressable::dress(const ButtonLook& look) {
  looks = {look.normal, look.hovered, look.pressed, look.selected};
  shape.radius = look.radius;
  shape.gradient = look.gradient;
  setContentsMargins(look.padding);
  setMinimumHeight(look.height);
  // A look with a height fixes it from both sides, so 26 is minimum and maximum. A height of 0
  // lifts the limit that an earlier look may have left.
  setMaximumHeight(look.height > 0 ? look.height : QWIDGETSIZE_MAX);
  // Only buttons made by button() have a title; others keep their content's own font.
  if (title) Text(title.data()).font(look.font);
  refreshLook();
}

void Pressable::holdOpen(Popover* popover) {
  const auto hold = [this](bool open) {
    isOpen = open;
    setPressed(open);
  };
  hold(true);
  popover->closed.connect(this, [hold] { hold(false); });
}

bool Pressable::event(QEvent* event) {
  // Qt would hand a click on a disabled button to whatever is around it.
  const bool isPress =
      event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  return (isPress && !isEnabled()) || Stack::event(event);
}

void Pressable::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  setPressed(true);
}

void Pressable::mouseReleaseEvent(QMouseEvent* event) {
  // While the popup is open the pressed look belongs to holdOpen(), so a release must neither
  // clear it nor press again.
  if (event->button() != Qt::LeftButton || !isPressed() || isOpen()) return;
  setPressed(false);
  // Dragging off the button before letting go cancels the click.
  if (rect().contains(event->pos())) press();
}

void Pressable::keyPressEvent(QKeyEvent* event) {
  // Focus that arrived by accident, with the window's activation, must not make Space a press.
  if (!showsFocusRing() || !(isKey(*event, Qt::Key_Space) || isKey(*event, Qt::Key_Return)))
    return event->ignore();
  press();
}

Button Button::onPress(Action action) const {
  // An empty action leaves the present one in place, so builders can pass on an omitted argument.
  if (action) get()->defaultAction = std::move(action);
  return *this;
}

Button Button::look(const ButtonLook& look) const {
  get()->dress(look);
  return *this;
}

Button Button::look(std::function<ButtonLook()> look) const {
  return set(Value<ButtonLook>(std::move(look)), &Pressable::dress);
}

Button Button::font(qreal size, Weight weight) const {
  if (get()->title) Text(get()->title.data()).font(size, weight);
  return *this;
}

// The icon goes before the title and takes itself away while its name is empty.
Button Button::icon(Value<QString> name, qreal size) const {
  get()->stack().prepend(ui::icon(name, size).visible([name] { return !name().isEmpty(); }));
  return *this;
}

Button Button::trailingIcon(Value<QString> name, qreal size) const {
  get()->add(ui::icon(std::move(name), size).opacity(0.7));
  return *this;
}

Button Button::defaultAction() const {
  get()->keyRole = Pressable::KeyRole::accept;
  return *this;
}

Button Button::cancelAction() const {
  get()->keyRole = Pressable::KeyRole::cancel;
  return *this;
}

Button Button::menu(MenuSource items, DropdownAlignment alignment) const {
  return role(QAccessible::ButtonMenu).onPress([self = get(), items = std::move(items), alignment] {
    if (self->isOpen()) return;
    // A button named "file" opens "file-menu"; one without a name opens "menu".
    const auto id = self->objectName().isEmpty() ? QString("menu") : self->objectName() + "-menu";
    self->holdOpen(openMenu(self, items(), {.id = id, .alignment = alignment}));
  });
}

Button Button::popover(std::function<QWidget*(Action)> content, PopoverOptions options) const {
  return onPress([self = get(), content = std::move(content), options = std::move(options)] {
    if (self->isOpen()) return;
    self->holdOpen(openPopover(self, content, options));
  });
}

Button button(Value<QString> title, Action action) {
  auto* made = new Pressable;
  // The title must be stored before look() runs, or its font would not be set.
  made->add(text(std::move(title)).store(made->title));
  return Button(made).look(looks::standard).onPress(std::move(action));
}

// The size comes after the look, whose height of 0 would otherwise undo it.
Button iconButton(Value<QString> icon, Value<QString> name, Action action, int side, qreal iconSize) {
  return pressable(ui::icon(std::move(icon), iconSize), std::move(action))
      .look(looks::quiet)
      .size(side)
      .label(name)
      .help(name);
}

Button pressable(QWidget* content, Action action) {
  auto* made = new Pressable;
  made->stack().setArrangement(Arrangement::overlay);
  made->stack().setOptions({.align = Align::fill, .justify = Align::fill});
  made->add(content);
  return Button(made).onPress(std::move(action));
}

Button drawerDropdown(const QString& identifier, MenuSource rows,
                      const std::function<QWidget*(const Published<bool>&)>& face,
                      DropdownAlignment alignment) {
  // The button is made empty because its face needs the button's own `isOpen`, which exists only
  // from here on.
  auto dropdown = pressable(nullptr).id(identifier).menu(std::move(rows), alignment);
  dropdown->add(face(dropdown->isOpen));
  return dropdown;
}

Button menuPicker(Value<QString> current, MenuSource items) {
  auto picker =
      button(current).font(tokens::textRowTitle).padding({9, 0, 7, 0}).value(current).menu(std::move(items));
  // The spacer takes up the spare width and so pushes the arrow to the far edge.
  picker->add(spacer());
  return picker.trailingIcon().hugX();
}

// The second help() gives the tooltip the shortcut, while the label stays the caller's.
Button overlayCloseButton(const QString& label, const QString& identifier, Action close) {
  return iconButton("close", label, std::move(close), 20)
      .ink(DrawerStyle::secondary)
      .help("Close (Esc)")
      .id(identifier);
}

}  // namespace qlm::ui
