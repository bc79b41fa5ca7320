// Where a transition is chosen: the saved ones, a tile for each effect, then its speed and direction.
// It shows what its owner says and only reports what the operator chose. Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "models/transitions/transition_pick.h"

namespace qlm {

class SavedTransitionsModel;

struct TransitionPicker {
  ui::Value<TransitionPick> pick;
  // Its parts add "-effect-…", "-speed", "-direction", "-saved-…" and "-save".
  QString identifier;
  // For a wide pane: the speed and the direction stand as labelled lines in a card.
  bool oneRow = false;
  // The owner has no transition of its own, so no effect is marked.
  ui::Value<bool> noneChosen;
  // Also told of the effect that is chosen already.
  std::function<void(const TransitionPick&)> choose;
  ui::Value<int> columns = 4;
  // Without it there is no row of saved transitions. It must outlive the view.
  SavedTransitionsModel* saved = nullptr;
};

[[nodiscard]] ui::View transitionPickerView(const TransitionPicker& picker);

}  // namespace qlm
