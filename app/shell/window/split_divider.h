// The gap between two panes, as something to drag. Main thread only.
#pragma once

#include <functional>

#include "app/kit/view/view.h"

namespace qlm {

struct DividerActions {
  // Where the divider's leading edge is wanted, in its parent's coordinates.
  std::function<void(int position)> moved;
  // A double click. The rest of that gesture moves nothing.
  ui::Action reset;
};

// `axis` is the direction in which it moves.
ui::View splitDivider(Qt::Orientation axis, DividerActions actions);

}  // namespace qlm
