/*
 * Lists the visible, enabled widgets under a scope in layout order, and uses that list both to
 * find the button that Return or Escape presses and to move Tab round a closed ring. A subclass
 * records `previousFocus_` before it takes the keyboard and calls returnKeyboard() while it
 * closes, when the focus is still inside. The list is built afresh for each key, so content may
 * change at any time.
 */
#include "app/kit/popups/key_scope.h"

#include <QKeyEvent>

#include "app/kit/controls/button.h"

namespace qlm::ui {
namespace {

// The widgets on show inside a scope, in the order in which they are laid out.
void collectShown(const QWidget* parent, std::vector<QWidget*>& found) {
  auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (const auto* layout = parent->layout()) {
    // A child that the layout does not manage has index -1, so it sorts ahead of the rest; equal
    // indexes keep their child order.
    std::ranges::stable_sort(children, {}, [layout](QWidget* child) { return layout->indexOf(child); });
  }
  for (auto* child : children) {
    // Skipping a child skips its whole subtree, so a button in a hidden section cannot be pressed
    // by key.
    if (!child->isVisible() || !child->isEnabled()) continue;
    found.push_back(child);
    collectShown(child, found);
  }
}

std::vector<QWidget*> shownIn(const QWidget* scope) {
  std::vector<QWidget*> found;
  collectShown(scope, found);
  return found;
}

bool pressButton(const QWidget* scope, Pressable::KeyRole role) {
  for (auto* widget : shownIn(scope)) {
    auto* button = dynamic_cast<Pressable*>(widget);
    if (!button || button->keyRole != role) continue;
    button->press();
    return true;
  }
  return false;
}

}  // namespace

KeyScope::KeyScope() : Stack(Arrangement::overlay, {.align = Align::fill, .justify = Align::fill}) {
  setAttribute(Qt::WA_NoMousePropagation);
  setCursor(Qt::ArrowCursor);
}

void KeyScope::returnKeyboard() {
  // The scope counts as its own ancestor here. If the focus has already moved elsewhere, it is
  // left there.
  if (!isAncestorOf(window()->focusWidget())) return;
  if (previousFocus_ && previousFocus_->isVisible() && !isAncestorOf(previousFocus_)) {
    previousFocus_->setFocus();
  } else {
    yieldKeyboard(this);
  }
}

bool KeyScope::pressCancelButton() { return pressButton(this, Pressable::KeyRole::cancel); }

void KeyScope::keyPressEvent(QKeyEvent* event) {
  // The action is copied first, so it stays whole while it runs even if it replaces `onCancel`.
  if (const auto cancel = onCancel; isKey(*event, Qt::Key_Escape) && !pressCancelButton() && cancel) cancel();
  if (isKey(*event, Qt::Key_Return)) pressButton(this, Pressable::KeyRole::accept);
}

bool KeyScope::focusNextPrevChild(bool next) {
  auto stops = shownIn(this);
  // A widget with a focus proxy passes the focus on, so it would never be found as the current
  // stop.
  std::erase_if(stops, [](const QWidget* widget) {
    return !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy();
  });
  if (stops.empty()) return true;
  if (!next) std::ranges::reverse(stops);
  auto stop = std::ranges::find(stops, window()->focusWidget());
  // With stops A, B, C, Tab from C wraps to A. Focus outside the list, as on the scope itself,
  // also starts at the first stop.
  if (stop == stops.end() || ++stop == stops.end()) stop = stops.begin();
  (*stop)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace qlm::ui
