// The outputs drawer's Transitions tab: the six occasions on which an output runs a transition, and
// for the selected one a preview and the picker. Both models must outlive the view. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class OutputSettingsModel;
class SavedTransitionsModel;

// It fills the room that it is given.
[[nodiscard]] ui::View transitionsTabView(OutputSettingsModel& model, SavedTransitionsModel& saved);

}  // namespace qlm
