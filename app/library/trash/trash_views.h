// The trash in the window. The model must outlive these views. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class LibraryTrashModel;

// For the status strip; it opens the list of what is in the trash.
ui::View trashButtonView(LibraryTrashModel& trash);

inline constexpr int trashSheetWidth = 400;
// The model's current question.
ui::View trashSheetView(LibraryTrashModel& trash);

}  // namespace qlm
