/*
 * Records on a widget which keys it answers, and runs their actions. claimKey() adds to a list in
 * a dynamic property, and isKeyClaimed() searches that list on the focused widget.
 */
#include "app/kit/view/claimed_keys.h"

#include <QApplication>
#include <algorithm>

#include "app/kit/view/gestures.h"

namespace qlm::ui {
namespace {

constexpr auto claimsProperty = "qlmClaimedKeys";

bool matches(const QKeyEvent& event, QKeyCombination key) {
  return isKey(event, key.key(), key.keyboardModifiers());
}

}  // namespace

void claimKey(QWidget* widget, QKeyCombination key, Action action) {
  // Claims add up, each stored as the integer that fromCombined() turns back.
  widget->setProperty(claimsProperty, widget->property(claimsProperty).toList() << key.toCombined());
  handleKeys(widget, [key, action = std::move(action)](const QKeyEvent& event) {
    if (!matches(event, key)) return false;
    action();
    return true;
  });
}

bool isKeyClaimed(const QKeyEvent& event) {
  const QWidget* focused = QApplication::focusWidget();
  // Claims of the widgets around the focused one do not count.
  return focused &&
         std::ranges::any_of(focused->property(claimsProperty).toList(), [&](const QVariant& claim) {
           return matches(event, QKeyCombination::fromCombined(claim.toInt()));
         });
}

}  // namespace qlm::ui
