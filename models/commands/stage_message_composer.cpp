/*
 * Keeps the chosen hold within range and the last refusal current.
 */
#include "models/commands/stage_message_composer.h"

namespace qlm {

void StageMessageComposer::setHold(int index) {
  constexpr int count = holds.size();
  // Index -1 becomes (-1 + 3) % 3 = 2.
  holdIndex = (index % count + count) % count;
  refusal = std::nullopt;
}

bool StageMessageComposer::settle(const Result<void>& outcome) {
  refusal = outcome ? std::nullopt : std::optional(outcome.error().message);
  return outcome.has_value();
}

}  // namespace qlm
