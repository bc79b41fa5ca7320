// The fields of the countdown picker that describe a new countdown. Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "models/live/countdown/countdown_picker_model.h"

namespace qlm {

// Return in a field calls `submit`. The model must outlive the view.
ui::View countdownForm(CountdownPickerModel& model, const ui::Action& submit);

}  // namespace qlm
