// Words for what the engine says the next take will do. Pure.
#pragma once

#include <QString>
#include <cstdint>

#include "core/qlm-proto/messages.h"

namespace qlm::NextTakeReadout {

// "Next: words Blend 0.5s · background holds"
[[nodiscard]] QString text(const pb::NextTake& take);
// "Blend 0.5s", or "cut".
[[nodiscard]] QString phrase(const pb::Transition& transition);
[[nodiscard]] QString name(pb::Transition::TransitionKind kind);
// To the nearest hundredth: "2s", "0.5s", "0.25s".
[[nodiscard]] QString seconds(std::uint64_t ns);

}  // namespace qlm::NextTakeReadout
