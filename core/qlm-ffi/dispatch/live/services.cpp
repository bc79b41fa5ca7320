/*
 * Builds the live engine from the saved settings and ties it to the dispatcher. What the engine
 * reports goes to the on-air watch and the chain behind it, whose taps feed recent scripture, the
 * saved topology and the stage themes before LiveEvents at its end. The engine is built from
 * members that must exist before it, and links that need its sender or snapshot are made
 * afterwards.
 */
#include "core/qlm-ffi/dispatch/live/services.h"

#include <fmt/format.h>

#include "core/qlm-ffi/adapters/event_tap.h"
#include "core/qlm-ffi/adapters/saved_timers.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/logo.h"
#include "core/qlm-ffi/events/live_events.h"
#include "core/qlm-frame/frame_registry.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;

constexpr Transition built_in_clear{.kind = TransitionKind::Dissolve, .duration_ns = 500 * millisecond_ns};

// Everything that listens to the live engine, ending in the event bus.
std::shared_ptr<EventSink> event_chain(LiveDispatcher& core, LiveServices& live) {
  // Built from the inside out: the tap returned at the end is the outermost, and LiveEvents is the
  // innermost. The taps hold references into `live`, so it has to outlive the chain.
  auto topology = std::make_shared<EventTap<OutputTopologyChanged>>(
      std::make_shared<LiveEvents>(core.events()), [&live](const OutputTopologyChanged& event) {
        live.topology_saver.topology_changed(event.saved);
        live.stage_themes.set_outputs(event.saved.outputs);
      });
  return std::make_shared<EventTap<LiveStateChanged>>(std::move(topology),
                                                      std::bind_front(&RecentScripture::watch, &live.recent));
}

// Runs while `live` is still being constructed, and so may read only the members declared before
// the engine.
LiveDeps live_deps(LiveDispatcher& core, const qlm_store::Settings& settings, const LiveServices& live) {
  const auto& frames = core.frames();
  LiveDeps deps{
      .events = live.on_air,
      .fonts = core.fonts(),
      .outputs = OutputRegistry::restored(
          {settings.outputs, settings.slots_ever_used, settings.first_run_completed}),
      .timers = restored_timers(settings.timers, ClockPair::now()),
      .ids = std::make_unique<qlm_base::RandomIdGen>(qlm_base::RandomIdGen::from_os_entropy()),
      .pages = frames->resources(),
      .health = frames,
      .media = live.library_media,
      .timer_sink = live.timer_saver,
      .log = core.log(),
  };
  // The frames get the clock that goes into the engine's dependencies, so both tell the same time.
  frames->attach_clock(deps.clock);
  return deps;
}

}  // namespace

std::optional<std::string> LivePlaylists::why_held(PlaylistId playlist) const {
  // An idle runner holds the null id too, so without this a null playlist would be reported as
  // live whenever nothing is.
  if (!playlist) return std::nullopt;
  if (playlist == service) {
    return fmt::format("playlist {} is the live playlist; switch the live playlist first", playlist);
  }
  if (playlist == announcements) {
    return fmt::format("playlist {} is the announcement roll; stop the announcement roll first", playlist);
  }
  return std::nullopt;
}

// Members are built in the order of their declaration. The engine comes last because live_deps
// copies the pointers above it, which would still be empty if it were declared earlier.
LiveServices::LiveServices(LiveDispatcher& core, const qlm_store::Settings& settings)
    : fonts(core.fonts()),
      stage_themes(core.events()),
      recent(core),
      topology_saver(core),
      timer_saver(std::make_shared<TimerSaver>(core)),
      on_air(std::make_shared<OnAirWatch>(event_chain(core, *this))),
      library_media(std::make_shared<LibraryMedia>(core, core.frames()->resources())),
      engine(live_deps(core, settings, *this)) {
  // The library went into the engine's dependencies before there was a sender, so the way back is
  // joined here.
  library_media->attach(engine.sender());
  stage_themes.set_outputs(settings.outputs);
  core.frames()->attach_snapshot(engine.snapshot());
  // The queue is empty and the engine has just started, so none of these can be refused.
  const LiveSender sender = engine.sender();
  // The logos are queued ahead of the command that puts the logo up.
  sender.send(command::LoadLogo{open_logos(core)});
  sender.send(command::Logo{true});
  sender.send(command::LoadClearTransitions{clear_transitions_of(settings.clear_transitions)});
}

ClearTransitions clear_transitions_of(const qlm_store::ClearTransitionSettings& saved) {
  // Each falls back by itself: with only to_black saved, the words and the logo still get the
  // half-second dissolve.
  return {saved.clear_words.value_or(built_in_clear), saved.to_black.value_or(built_in_clear),
          saved.logo.value_or(built_in_clear)};
}

}  // namespace qlm_ffi
