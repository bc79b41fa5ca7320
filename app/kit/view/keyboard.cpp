/*
 * Tells who holds the keyboard and moves it as views come and go. The two questions start from the
 * application's focused widget and change nothing. The two moves end in `setFocus`, at once or at
 * the first show event.
 */
#include "app/kit/view/keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/kit/popups/key_scope.h"
#include "app/kit/view/drag.h"

namespace qlm::ui {

bool textHasKeyboard() {
  const auto* focused = QApplication::focusWidget();
  // Asked first, so a text widget that implements this decides for itself, read-only or not.
  if (const auto* owner = dynamic_cast<const OwnsItsKeys*>(focused)) return owner->ownsKeys();
  if (const auto* line = qobject_cast<const QLineEdit*>(focused)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(focused)) return !text->isReadOnly();
  const auto* plain = qobject_cast<const QPlainTextEdit*>(focused);
  return plain && !plain->isReadOnly();
}

bool popupHasKeyboard() {
  if (QApplication::activePopupWidget() || QApplication::activeModalWidget() || isDragging()) return true;
  const auto* scope = enclosing<KeyScope>(QApplication::focusWidget());
  return scope && scope->takesAllKeys;
}

void yieldKeyboard(QWidget* widget) {
  auto* focused = widget->window()->focusWidget();
  if (widget->isWindow() || !widget->isAncestorOf(focused)) return;
  // Starts at the parent, so a widget that is itself a scope doesn't keep the keyboard.
  QWidget* scope = enclosing<KeyScope>(widget->parentWidget());
  (scope ? scope : widget->window())->setFocus();
}

void focusWhenShown(QWidget* widget) {
  if (widget->isVisible()) return widget->setFocus();
  onEvent(widget, [widget, isPending = true](QEvent& event) mutable {
    // Only a show event clears the flag, and later shows leave the focus alone.
    if (event.type() == QEvent::Show && std::exchange(isPending, false)) widget->setFocus();
    return false;
  });
}

}  // namespace qlm::ui
