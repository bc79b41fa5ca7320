// The size of a slide's picture on the canvas. Main thread only.
#pragma once

#include <QEvent>
#include <QSize>
#include <functional>

#include "app/kit/view/element.h"

namespace qlm {

inline constexpr double slideAspect = 16.0 / 9;

[[nodiscard]] inline QSize slideSize(int width) {
  return width > 0 ? QSize(width, qRound(width / slideAspect)) : QSize(0, 0);
}

// Reports a picture's size in device pixels whenever the widget's size or its screen may have changed it.
inline void reportSlidePixels(QWidget* widget, std::function<QSize()> size, std::function<void(QSize)> report) {
  ui::onEvent(widget, [=](const QEvent& event) {
    const bool mayHaveChanged = event.type() == QEvent::Resize || event.type() == QEvent::ScreenChangeInternal;
    if (mayHaveChanged && !size().isEmpty()) report(size() * widget->devicePixelRatio());
    return false;
  });
}

}  // namespace qlm
