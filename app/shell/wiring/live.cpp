/*
 * Creates the status strip, the live model, the timers, the wall clock and the work queue for song
 * previews, and holds the work done at launch. The status strip comes first because
 * app.reportRefusal writes to it, and the models made here and in other build steps take that
 * handler over. buildLive therefore has to run before them. beginLaunchWork comes last, as it
 * needs the rescan model that buildLibrary creates.
 */
#include "app/shell/wiring/wiring.h"
#include "models/chrome/status_strip_model.h"
#include "models/library/folder/rescan_model.h"
#include "models/live/countdown/console_timers_model.h"
#include "models/live/live_model.h"
#include "models/live/wall/wall_clock_pusher.h"
#include "platform/work_queue.h"

namespace qlm::wiring {

void buildLive(Application& app) {
  auto* strip = app.models.statusStrip = app.own<StatusStripModel>(app.core);
  app.reportRefusal = [strip](const CommandRefusal& refusal) { strip->reportRefusal(refusal); };
  app.start(strip, "status strip did not subscribe");

  auto* live = app.models.live = app.own<LiveModel>(app.core);
  live->onRefusal = app.reportRefusal;
  // The strip counts as on air while liveSince holds a time; the time itself is not used.
  live->state.liveSince.observe(strip, [strip](const auto& since) { strip->isOnAir = since.has_value(); });
  app.start(live, "live model did not subscribe");

  auto* timers = app.models.consoleTimers = app.own<ConsoleTimersModel>(app.core);
  timers->onRefusal = app.reportRefusal;
  app.start(timers, "timers card did not subscribe");

  app.start(app.own<WallClockPusher>(app.core), "wall clock did not start");
  app.models.songPreviewQueue = app.own<WorkQueue>("qlm.song-preview");
}

void beginLaunchWork(Application& app) {
  app.models.rescan->rescan();
  app.core.ask<pb::RefreshFontsRequest>({}, app.reportRefusal);
}

}  // namespace qlm::wiring
