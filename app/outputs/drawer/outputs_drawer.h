// The drawer in which screens are added, checked and given a cover, and the outputs' transitions are
// chosen. It keeps what is open from one showing to the next. The application owns it; main thread
// only.
#pragma once

#include "app/kit/view/view.h"
#include "models/outputs/displays/this_macs_display_gate.h"
#include "models/outputs/settings/screens_panel.h"

namespace qlm {

class SavedTransitionsModel;

class OutputsDrawer {
 public:
  OutputsDrawer(OutputSettingsModel& model, SavedTransitionsModel& savedTransitions,
                ThisMacsDisplayGate::Facts facts = ThisMacsDisplayFacts::current)
      : model_(model), savedTransitions_(savedTransitions), gate_(model, std::move(facts)) {}

  std::function<void()> onClose = [] {};

  // A new one for each showing; it fills the room that it is given.
  [[nodiscard]] ui::View view();

 private:
  ui::View header();
  ui::View screensTab();

  OutputSettingsModel& model_;
  SavedTransitionsModel& savedTransitions_;
  ThisMacsDisplayGate gate_;
  Published<OutputsDrawerTab> tab_;
  // Shared by all screens, so that their layers can be compared by going down the list.
  Published<bool> layersOpen_;
};

}  // namespace qlm
