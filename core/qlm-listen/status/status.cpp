/*
 * Builds, compares, numbers and names statuses. The numbers and most names come from an
 * enumerator's position, so reordering `State` or `Reason` changes what goes on the wire and must
 * be matched in the name tables.
 */
#include "core/qlm-listen/status/status.h"

#include <array>
#include <utility>

namespace qlm_listen::status {

bool same(const Status& a, const Status& b) {
  if (!(a.progress == b.progress)) return false;
  if (a.speech_files_installed != b.speech_files_installed || a.state != b.state || a.engine != b.engine) {
    return false;
  }
  // The states are equal by now, so testing one covers both.
  if (a.state == State::unavailable && a.reason != b.reason) return false;
  return a.detail == b.detail;
}

Status with_state(State state, std::string detail) {
  Status status;
  status.state = state;
  status.detail = std::move(detail);
  return status;
}

Status unavailable(Reason reason, std::string detail) {
  Status status = with_state(State::unavailable, std::move(detail));
  status.reason = reason;
  return status;
}

// `off` at position 0 becomes 1, and `unavailable` at 6 becomes 7.
int wire_state(const Status& status) { return static_cast<int>(std::to_underlying(status.state)) + 1; }

int wire_reason(const Status& status) {
  if (status.state != State::unavailable) return 0;
  // `no_input` becomes 1, which leaves 0 to mean that there is no reason.
  return static_cast<int>(std::to_underlying(status.reason)) + 1;
}

std::string_view name_of(State state) {
  // Indexed by the enumerator, so the order and the count must be those of `State`.
  static constexpr std::array<std::string_view, 7> names{"off",   "needs_models", "downloading", "preparing",
                                                         "ready", "listening",    "unavailable"};
  return names[std::to_underlying(state)];
}

std::string_view name_of(Reason reason) {
  // Indexed in the same way, in the order of `Reason`.
  static constexpr std::array<std::string_view, 5> names{"no_input", "permission_denied", "below_hardware_floor",
                                                         "models_invalid", "input_lost"};
  return names[std::to_underlying(reason)];
}

std::string_view name_of(EngineKind engine) {
  switch (engine) {
    case EngineKind::cloud: return "cloud";
    case EngineKind::this_computer: return "this_computer";
    // Leaves the switch for the return below, which also serves a number outside the enumerators.
    case EngineKind::unspecified: break;
  }
  return "unspecified";
}

}  // namespace qlm_listen::status
