// The page of whichever document an `EditorPageModel` holds; another document fades in. The model
// must outlive the view. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class EditorPageModel;

// A window of its own draws the page's actions in a bar above it; the column has them in its header.
enum class ActionsBar { none, drawn };

ui::View editorPageHost(EditorPageModel& page, ActionsBar bar = ActionsBar::none);

}  // namespace qlm
