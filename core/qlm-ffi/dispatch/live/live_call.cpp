/*
 * Sends a command to the live engine and returns its reply, or throws an error that names the
 * command.
 */
#include "core/qlm-ffi/dispatch/live/live_call.h"

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/services.h"

namespace qlm_ffi {

qlm_base::Error live_failure(std::string_view name, const qlm_live::LiveError& error) {
  return {error.kind(), fmt::format("{}: {}", name, error.what())};
}

qlm_live::Reply call_live(LiveDispatcher& core, qlm_live::LiveCommand command) {
  // Taken before the command is moved into the call, because a failure still needs the name.
  const std::string_view name = qlm_live::command_name(command);
  qlm_live::Outcome outcome = core.live().engine.sender().call(std::move(command));
  if (!outcome) throw live_failure(name, outcome.error());
  return std::move(*outcome);
}

}  // namespace qlm_ffi
