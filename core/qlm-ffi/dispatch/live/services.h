// The live engine, its adapters, and what the live handlers remember between requests. The dispatcher
// owns it; every member may be used from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/qlm-base/guarded.h"
#include "core/qlm-ffi/adapters/on_air_watch.h"
#include "core/qlm-ffi/dispatch/live/resolutions.h"
#include "core/qlm-live/live_handle.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_ffi {

class LiveDispatcher;

// The playlists that the two cue runners hold; the null id is none.
struct LivePlaylists {
  qlm_domain::PlaylistId service;
  qlm_domain::PlaylistId announcements;

  // Why the playlist may not be taken away, if either runner holds it.
  [[nodiscard]] std::optional<std::string> why_held(qlm_domain::PlaylistId playlist) const;
};

struct LiveServices {
  // Starts the live engine on the saved settings, with the logo up.
  LiveServices(LiveDispatcher& core, const qlm_store::Settings& settings);

  qlm_base::Guarded<LivePlaylists> playlists;
  Resolutions resolutions;
  const std::shared_ptr<OnAirWatch> on_air;
  qlm_live::LiveHandle engine;
};

// The saved transitions of the clearing controls, with the built-in one wherever there is none.
[[nodiscard]] qlm_live::ClearTransitions clear_transitions_of(const qlm_store::ClearTransitionSettings& saved);

}  // namespace qlm_ffi
