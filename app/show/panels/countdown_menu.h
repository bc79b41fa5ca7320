// A slide countdown block's reading and menu, for its row among the words. Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "models/live/countdown/countdown_row.h"

namespace qlm {

class ShowEditorModel;

// Ticks once a second from the reading it was given.
ui::View showCountdownReading(const CountdownPickerRow& countdown);
// `close` closes the dropdown that holds it.
ui::View showCountdownMenu(ShowEditorModel& editor, int slide, ui::Action close);

}  // namespace qlm
