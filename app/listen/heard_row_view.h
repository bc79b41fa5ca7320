// One suggestion of the heard strip: its picked passage with the first verse and its age, or, for a
// number Listen was not sure of, its candidates side by side to choose from; then add to the
// playlist, and Show. A click previews it, a double click takes it live. It owns no model: every
// control calls one of its actions. Main thread only.
#pragma once

#include <optional>

#include "app/kit/view/view.h"

namespace qlm {

struct HeardSuggestion;

struct HeardRowActions {
  // Arms the row on this candidate, or on its pick, and previews it.
  std::function<void(std::optional<int> candidate)> select;
  ui::Action take;
  ui::Action queue;
  ui::Action dismiss;
};

// Its candidates to choose from, rather than one passage.
[[nodiscard]] bool isChoiceRow(const HeardSuggestion& suggestion);

ui::View heardRowView(const HeardSuggestion& suggestion, ui::Value<bool> isNewest, ui::Value<bool> isArmed,
                      HeardRowActions actions);

}  // namespace qlm
