// A slide's blocks as the words editor shows them among the words: a band of rows above one line, or
// the rows at the slide's foot, each opening the block's settings. Main thread only.
#pragma once

#include <optional>

#include "app/kit/view/view.h"

namespace qlm {

class ShowEditorModel;

// Without a line, the rows at the slide's foot.
ui::View showSlideBlocksView(ShowEditorModel& editor, int slide, std::optional<int> line);

}  // namespace qlm
