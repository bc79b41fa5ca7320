// The commands that stay on until they are given again. Main thread only.
#pragma once

#include "models/commands/keymap.h"
#include "models/live/live_state.h"

namespace qlm {

// Whether blank, logo or freeze is on now. False for every other command.
[[nodiscard]] inline bool isCommandHeld(const LiveState& state, QlmCommand command) {
  switch (command) {
    case QlmCommand::blank: return state.isBlanked();
    case QlmCommand::logo: return state.isLogo();
    case QlmCommand::freeze: return state.isFrozen();
    default: return false;
  }
}

}  // namespace qlm
