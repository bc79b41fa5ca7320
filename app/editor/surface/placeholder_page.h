// The page of a playlist's placeholder: its hint, and the songs that could take its place.
// Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class EditorSurfaceModel;

ui::View placeholderPage(EditorSurfaceModel& model);

}  // namespace qlm
