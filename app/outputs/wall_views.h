// The right-hand end of the title bar: what the wall shows, and the one act that it most likely
// needs next. The model must outlive both views. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class WallControls;

// As wide as its widest title, so that the title bar never shifts under the pointer.
[[nodiscard]] ui::View wallActButton(WallControls& wall);
// Opens the menu of screens. Its caret points up while that menu or the outputs drawer is open.
[[nodiscard]] ui::View wallPillView(WallControls& wall, ui::Value<bool> isDrawerOpen);

}  // namespace qlm
