// The row of property chips under a song's title, each of which opens a panel that edits it. Main
// thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class SongEditorViewModel;

// Each change of `moreRequests` opens or closes the More panel.
ui::View songHeaderChipsRow(SongEditorViewModel& editor, const Published<int>& moreRequests);

}  // namespace qlm
