// The whole page of a song: its title, property chips and arrangement in a header that stays put, and
// its words scrolling beneath. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class SongEditorViewModel;

// Both arguments must outlive the page.
ui::View songDocumentPage(SongEditorViewModel& editor, const Published<int>& moreRequests);

}  // namespace qlm
