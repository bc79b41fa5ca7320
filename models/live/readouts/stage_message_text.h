// The texts around the booth's message on the stage display. Pure; times are of the monotonic clock.
#pragma once

#include <QString>
#include <cstdint>

#include "core/qlm-proto/messages.h"

namespace qlm::StageMessageText {

inline const QString sentToastName = "On the stage display:";
inline const QString clearedToastName = "Stage message";
inline const QString clearedToastAction = "cleared";
inline const QString untilCleared = "until cleared";
inline const QString chipHelp = "Message on the stage display · click to change";
inline const QString clearTitle = "Clear stage message";
inline constexpr int chipMaxWidth = 160;

[[nodiscard]] QString quoted(const QString& text);
// What is left of its hold, rounded up to a second.
[[nodiscard]] QString left(const pb::StageMessage& message, std::uint64_t nowNs);
[[nodiscard]] QString chip(const pb::StageMessage& message, std::uint64_t nowNs);

}  // namespace qlm::StageMessageText
