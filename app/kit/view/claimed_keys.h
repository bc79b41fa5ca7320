// Keys that a view answers itself while it has the keyboard, although they are live keys elsewhere.
// Unlike a view that owns its keys, it leaves all the others to the key router. Main thread only.
#pragma once

#include <QKeyCombination>

#include "app/kit/view/value.h"

class QKeyEvent;
class QWidget;

namespace qlm::ui {

void claimKey(QWidget* widget, QKeyCombination key, Action action);

// Whether the widget that has the keyboard has claimed this key.
[[nodiscard]] bool isKeyClaimed(const QKeyEvent& event);

}  // namespace qlm::ui
