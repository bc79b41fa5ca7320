#include "core/qlm-ffi/dispatch/live/services.h"

#include <fmt/format.h>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/events/live_events.h"
#include "core/qlm-frame/frame_registry.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;

constexpr Transition built_in_clear{.kind = TransitionKind::Dissolve, .duration_ns = 500 * millisecond_ns};

SavedTopology saved_topology(const qlm_store::Settings& settings) {
  SavedTopology saved{settings.outputs, settings.slots_ever_used, settings.first_run_completed};
  for (const Output& output : saved.outputs) {
    if (output.slot < output_slot_budget) saved.slots_ever_used |= std::uint64_t{1} << output.slot;
  }
  return saved;
}

LiveDeps live_deps(LiveDispatcher& core, const qlm_store::Settings& settings, std::shared_ptr<EventSink> events) {
  const auto& frames = core.frames();
  LiveDeps deps{
      .events = std::move(events),
      .fonts = core.fonts(),
      .outputs = OutputRegistry::restored(saved_topology(settings)),
      .ids = std::make_unique<qlm_base::RandomIdGen>(qlm_base::RandomIdGen::from_os_entropy()),
      .pages = frames->resources(),
      .health = frames,
      .media = frames->resources(),
      .log = core.log(),
  };
  frames->attach_clock(deps.clock);
  return deps;
}

}  // namespace

std::optional<std::string> LivePlaylists::why_held(PlaylistId playlist) const {
  if (!playlist) return std::nullopt;
  if (playlist == service) {
    return fmt::format("playlist {} is the live playlist; switch the live playlist first", playlist);
  }
  if (playlist == announcements) {
    return fmt::format("playlist {} is the announcement roll; stop the announcement roll first", playlist);
  }
  return std::nullopt;
}

LiveServices::LiveServices(LiveDispatcher& core, const qlm_store::Settings& settings)
    : on_air(std::make_shared<OnAirWatch>(std::make_shared<LiveEvents>(core.events()))),
      engine(live_deps(core, settings, on_air)) {
  core.frames()->attach_snapshot(engine.snapshot());
  // The queue is empty and the engine has just started, so neither can be refused.
  const LiveSender sender = engine.sender();
  sender.send(command::Logo{true});
  sender.send(command::LoadClearTransitions{clear_transitions_of(settings.clear_transitions)});
}

ClearTransitions clear_transitions_of(const qlm_store::ClearTransitionSettings& saved) {
  return {saved.clear_words.value_or(built_in_clear), saved.to_black.value_or(built_in_clear),
          saved.logo.value_or(built_in_clear)};
}

}  // namespace qlm_ffi
