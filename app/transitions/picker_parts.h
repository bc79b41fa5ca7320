// The pieces that the transition picker is put together from. Main thread only.
#pragma once

#include "app/kit/controls/button.h"
#include "app/transitions/transition_picker.h"

namespace qlm {

// Draws the effect, with the speed and direction of the pick, and runs it while under the pointer.
[[nodiscard]] ui::Button effectTile(TransitionEffect effect, const ui::Value<TransitionPick>& pick,
                                    const ui::Value<bool>& isChosen);
// A chip for each saved transition, and the button that saves the pick.
[[nodiscard]] ui::View savedTransitionsRow(const TransitionPicker& picker, SavedTransitionsModel& model);

}  // namespace qlm
