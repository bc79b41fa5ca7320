// The spinner for painted rows and tiles. Main thread only.
#pragma once

#include "platform/scheduler.h"

class QPainter;
class QRect;

namespace qlm::ui {

// It turns with the clock, so repaint it this often.
inline constexpr Seconds spinnerInterval{0.1};

void drawSpinner(QPainter& painter, const QRect& rect);

}  // namespace qlm::ui
