// The card in which a countdown is picked or made. It draws no ground of its own: put it in a popover
// or a dialog, which also brings Return and Escape to its buttons. Main thread only.
#pragma once

#include <memory>

#include "app/kit/view/view.h"
#include "models/live/countdown/countdown_picker_model.h"

namespace qlm {

// The view keeps the model; call its `reload` first. `done` follows Cancel or a successful action, and
// should close whatever holds the card.
ui::View countdownPickerView(const std::shared_ptr<CountdownPickerModel>& model, const ui::Action& done);

}  // namespace qlm
