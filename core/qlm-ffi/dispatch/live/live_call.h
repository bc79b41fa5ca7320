// The road from a request handler to the live thread. Any thread, with none of the dispatcher's locks
// held. A failure is thrown as "{the command's name}: {the live engine's sentence}".
#pragma once

#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "core/qlm-base/error.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-live/command.h"
#include "core/qlm-live/reply.h"
#include "core/qlm-proto/enums.h"

namespace qlm_ffi {

class LiveDispatcher;

// Of the same kind as `error`, so it becomes a refusal or a failed call accordingly.
[[nodiscard]] qlm_base::Error live_failure(std::string_view name, const qlm_live::LiveError& error);

// Waits a short while. A command that is late fails as pending, and still runs.
qlm_live::Reply call_live(LiveDispatcher& core, qlm_live::LiveCommand command);

// The same for the one kind of reply that the command gives.
template <typename Answer>
Answer ask_live(LiveDispatcher& core, qlm_live::LiveCommand command) {
  return std::get<Answer>(call_live(core, std::move(command)));
}

inline qlm_live::reply::Applied applied(LiveDispatcher& core, qlm_live::LiveCommand command) {
  return ask_live<qlm_live::reply::Applied>(core, std::move(command));
}

// A required enumeration. `what` is how a refusal speaks of one: "a layer kind".
template <qlm_proto::HasWireEnum Enum>
[[nodiscard]] Enum required_enum(int number, std::string_view what) {
  if (const auto value = qlm_proto::enum_from_wire<Enum>(number)) return *value;
  throw CommandError::invalid_arg(
      number == 0 ? fmt::format("the sender left this {} unspecified", qlm_proto::WireEnum<Enum>::name)
                  : fmt::format("{} is not {} this build knows", number, what));
}

[[nodiscard]] inline qlm_domain::LayerKind layer_kind(int number) {
  return required_enum<qlm_domain::LayerKind>(number, "a layer kind");
}

}  // namespace qlm_ffi
