/*
 * Turns changes to the live state into scenes and tells the rest of the program about them. A
 * command alters `state`, then calls `publish`, or `publish_with_stage` when the layout must be
 * redone first. `publish` does nothing if the state yields no new scene, and its answer carries
 * the current sequence and position either way. Output changes pass through `install_topology`,
 * which reports whether anything differs.
 */
#include "core/qlm-live/apply/air.h"

#include <utility>

#include "core/qlm-live/state_report.h"

namespace qlm_live {

Air::Air(LiveDeps& deps, std::shared_ptr<SnapshotSlot> slot)
    : registry(std::move(deps.outputs)),
      layout(deps.fonts, deps.pages),
      ids(std::move(deps.ids)),
      slot_(std::move(slot)),
      events_(deps.events),
      media_(deps.media) {
  state.timers = std::move(deps.timers);
  install_topology();
  if (!registry.outputs().empty() || !state.timers.empty()) slot_->store(state.snapshot());
}

reply::Applied Air::publish() {
  if (const SharedSnapshot scene = state.next_snapshot()) {
    LiveStateChanged event = report(*scene);
    // In this order, so that a frame never names media that is not yet wanted, and whoever hears
    // the event finds this scene or a later one.
    media_->wanted(media_demand(*scene));
    // The event was built above from the same scene, so storing and reporting agree.
    slot_->store(scene);
    events_->emit(std::move(event));
  }
  return unchanged();
}

reply::Applied Air::publish_with_stage() {
  rebuild();
  return publish();
}

void Air::refresh_words() {
  if (rebuild()) publish();
}

reply::Applied Air::publish_topology() {
  if (install_topology()) publish_with_stage();
  events_->emit(
      OutputTopologyChanged{registry.saved(), registry.screens(), registry.stand_in(), registry.connected()});
  return unchanged();
}

bool Air::install_topology() {
  PublishedOutputs outputs = registry.published();
  std::vector<NeedsHand> rows = registry.screen_rows();
  if (outputs == state.topology->outputs && rows == state.needs_hand) return false;
  state.set_outputs(std::move(outputs));
  state.needs_hand = std::move(rows);
  return true;
}

LiveStateChanged Air::report(const SceneSnapshot& scene) {
  if (!scene.frozen) {
    frozen_event_.reset();
    return report_state(scene, runners);
  }
  // The first report after freezing is kept and repeated; only the sequence number and the stage
  // message, which still change during a freeze, are brought up to date.
  if (!frozen_event_) frozen_event_ = report_state(scene, runners);
  frozen_event_->snapshot_seq = scene.seq;
  frozen_event_->stage_message = scene.stage_message;
  return *frozen_event_;
}

}  // namespace qlm_live
