/*
 * Range-checks a wall clock reading before narrowing it to bytes, so 24:00:00 gives nothing, and
 * looks up a command's name by visiting the variant.
 */
#include "core/qlm-live/command.h"

namespace qlm_live {

std::optional<TimeOfDay> command::SetWallClock::reading() const {
  if (hour >= 24 || minute >= 60 || second >= 60) return std::nullopt;
  return TimeOfDay{static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                   static_cast<std::uint8_t>(second)};
}

std::string_view command_name(const LiveCommand& command) {
  return std::visit([](const auto& order) { return order.name; }, command);
}

}  // namespace qlm_live
