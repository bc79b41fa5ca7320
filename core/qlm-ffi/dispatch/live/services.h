// The live engine, its adapters, and what the live handlers remember between requests. The dispatcher
// owns it; every member may be used from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/qlm-base/guarded.h"
#include "core/qlm-ffi/adapters/library_media.h"
#include "core/qlm-ffi/adapters/live_fonts.h"
#include "core/qlm-ffi/adapters/on_air_watch.h"
#include "core/qlm-ffi/adapters/recent_scripture.h"
#include "core/qlm-ffi/adapters/settings_savers.h"
#include "core/qlm-ffi/adapters/stage_themes.h"
#include "core/qlm-ffi/dispatch/live/kept_resolutions.h"
#include "core/qlm-ffi/dispatch/live/resolutions.h"
#include "core/qlm-live/live_handle.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_ffi {

class LiveDispatcher;

// The playlists that the two cue runners hold; the null id is none.
struct LivePlaylists {
  qlm_domain::PlaylistId service;
  qlm_domain::PlaylistId announcements;

  [[nodiscard]] qlm_domain::PlaylistId& held_by(Runner runner) {
    return runner == Runner::Service ? service : announcements;
  }
  // Why the playlist may not be taken away, if either runner holds it.
  [[nodiscard]] std::optional<std::string> why_held(qlm_domain::PlaylistId playlist) const;
};

struct LiveServices {
  // Starts the live engine on the saved settings, with the logo up.
  LiveServices(LiveDispatcher& core, const qlm_store::Settings& settings);

  qlm_base::Guarded<LivePlaylists> playlists;
  // The last valid reading that the shell sent, for the clocks in previews.
  qlm_base::Guarded<std::optional<qlm_domain::TimeOfDay>> wall_clock;
  // Held from reading a playlist or a stage theme until it is queued, so that an older copy never
  // follows a newer one to the live thread. It is taken before every other lock.
  std::mutex handover_lock;
  Resolutions resolutions;
  KeptResolutions kept;
  LiveFonts fonts;
  StageThemes stage_themes;
  RecentScripture recent;
  TopologySaver topology_saver;
  // Kept here as well as by the engine, because its jobs outlive the engine.
  const std::shared_ptr<TimerSaver> timer_saver;
  const std::shared_ptr<OnAirWatch> on_air;
  const std::shared_ptr<LibraryMedia> library_media;
  qlm_live::LiveHandle engine;
};

// The saved transitions of the clearing controls, with the built-in one wherever there is none.
[[nodiscard]] qlm_live::ClearTransitions clear_transitions_of(
    const qlm_store::ClearTransitionSettings& saved);

}  // namespace qlm_ffi
