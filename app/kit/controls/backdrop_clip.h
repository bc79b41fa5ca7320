// A silent video that loops behind a preview. Main thread only; it decodes on a thread of its own.
#pragma once

#include "app/kit/view/view.h"

namespace qlm::ui {

// Fills its bounds, cropping the picture, and is hidden while the path is empty. The loop runs only
// while it is on screen and restarts only when the path changes. A file that cannot be played shows
// nothing.
View backdropClip(Value<QString> path);

}  // namespace qlm::ui
