// A surface that a grid repeats many times a frame. Main thread only.
#pragma once

#include "app/kit/theme/paint.h"

namespace qlm::ui {

// As `drawSurface` with a plain fill and a hairline border, but rasterised once and then copied. Qt
// spreads each rounded shape of a tile's size over its thread pool and waits, which a scrolling grid
// cannot afford.
void stampSurface(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& border,
                  qreal radius);

}  // namespace qlm::ui
