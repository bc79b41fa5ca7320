// The console window's top row. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

// The middle view is centred in the window for as long as the two ends leave room for that; then
// it moves aside, and at last narrows.
ui::View titleBar(QWidget* leading, QWidget* middle, QWidget* trailing);

}  // namespace qlm
