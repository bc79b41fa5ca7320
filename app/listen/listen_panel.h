// The Listen panel, a small popover from the gear of the dock's Listen bar or of the heard strip:
// Listen on or off, the cloud or this computer, the microphone, the uncited quotes, the cloud time
// left, and the way to the Listen settings. Its two pickers serve the settings pane too. Every
// control is one call of the Listen model. Main thread only.
#pragma once

#include "app/kit/controls/button.h"
#include "app/kit/view/value.h"

namespace qlm {

class ListenModel;

// The gear, 30 points square, which opens the panel above itself while `open` holds. The panel
// clears `open` when it closes itself, as a click outside it does.
ui::Button listenGearButton(ListenModel& listen, const ui::State<bool>& open);

// 300 points wide; `close` hides it.
ui::View listenPanelView(ListenModel& listen, ui::Action close);

// The inputs and their channels; while there is none it says so and cannot be opened.
ui::Button listenSourcePicker(ListenModel& listen);
// Fewer, Normal, More.
ui::View listenQuotesPicker(ListenModel& listen);

}  // namespace qlm
