/*
 * Queues each change to the settings as a job with a generation number, so that an older change
 * which runs late is dropped.
 */
#include "core/qlm-ffi/adapters/settings_savers.h"

#include <utility>

#include "core/qlm-ffi/adapters/saved_timers.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {

using qlm_store::Settings;

void SettingsSaver::save(std::function<void(Settings&)> change) {
  // The number is drawn on the calling thread, so it follows the order of the calls and not that
  // of the jobs.
  core_.io_pool().submit(job_kind_, qlm_store::Priority::High,
                         [this, generation = ++changes_, change = std::move(change)](qlm_store::JobCtx&) {
                           const auto db = core_.db();
                           // If change 2 runs before change 1, change 1 stops here. The mark moves
                           // only after the update, so a write that throws does not count as
                           // saved.
                           if (saved_ >= generation) return;
                           qlm_store::SettingsStore(*db).update(change);
                           saved_ = generation;
                         });
}

void TimerSaver::timers_changed(const qlm_live::Timers& timers) {
  saver_.save([timers](Settings& settings) { settings.timers = saved_timers(timers, ClockPair::now()); });
}

void TopologySaver::topology_changed(const qlm_live::SavedTopology& topology) {
  saver_.save([topology](Settings& settings) {
    settings.outputs = topology.outputs;
    settings.slots_ever_used = topology.slots_ever_used;
    settings.first_run_completed = topology.seeded;
  });
}

}  // namespace qlm_ffi
