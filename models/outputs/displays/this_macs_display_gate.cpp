/*
 * A request to switch on is checked against facts fetched at that moment, and either raises the
 * waiting flag or goes straight to the settings model. Confirming applies the change without a
 * second check.
 */
#include "models/outputs/displays/this_macs_display_gate.h"

#include "models/outputs/output_settings_model.h"

namespace qlm {
namespace {

// On a mirrored screen an output covers every window.
bool wouldCoverConsole(const ThisMacsDisplayFacts& facts) {
  return facts.menuBarScreenIsMirrored && !facts.screens.empty() &&
         facts.operatorWindow == facts.screens.front();
}

}  // namespace

ThisMacsDisplayFacts ThisMacsDisplayFacts::current() {
  const std::vector<Displays::Id> screens = Displays::all();
  return {screens, Displays::operatorWindowDisplay(),
          !screens.empty() && Displays::isMirrored(screens.front())};
}

void ThisMacsDisplayGate::request(bool on) {
  if (on && wouldCoverConsole(facts_())) {
    isAwaitingConfirmation = true;
  } else {
    apply(on);
  }
}

void ThisMacsDisplayGate::apply(bool on) {
  // Switching off while a question is open also withdraws the question.
  isAwaitingConfirmation = false;
  model_.setIncludeMenuBarScreen(on);
}

}  // namespace qlm
