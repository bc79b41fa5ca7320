// The sizes at which the editor's columns have slides drawn. Main thread only.
#pragma once

#include <QEvent>
#include <QSize>
#include <algorithm>

#include "app/kit/view/element.h"

namespace qlm {

inline constexpr double slideAspect = 16.0 / 9;

[[nodiscard]] inline QSize slideSize(int width) {
  return width > 0 ? QSize(width, qRound(width / slideAspect)) : QSize(0, 0);
}

// At one pixel to the point the words of a thumbnail break up, so it is drawn larger and scaled down.
[[nodiscard]] inline QSize thumbnailPixels(QSize size, const QWidget& shownIn) {
  return size * std::max(shownIn.devicePixelRatio(), 2.0);
}

// Runs whenever the widget has been resized or has moved to another screen.
inline void onPixelSizeChange(QWidget* widget, ui::Action action) {
  ui::onEvent(widget, [action = std::move(action)](const QEvent& event) {
    if (event.type() == QEvent::Resize || event.type() == QEvent::ScreenChangeInternal) action();
    return false;
  });
}

}  // namespace qlm
