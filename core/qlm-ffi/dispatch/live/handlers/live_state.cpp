// What is and was on air, read from what the live thread last published. These never queue behind a command.
#include "core/qlm-base/clock.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-live/stage/tokens.h"
#include "core/qlm-live/state_report.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;
using qlm_proto::to_wire;
using Answer = pb::GetLiveStateResponse;

Answer::LiveLayer layer_pb(const LayerState& state) {
  Answer::LiveLayer layer;
  layer.set_kind(to_wire(state.kind));
  layer.set_active(state.active);
  layer.set_visible(state.visible);
  layer.set_summary(state.summary);
  return layer;
}

// `now` is handed in and not read here, so the timers in one answer are all measured at the same
// instant.
Answer::LiveTimer timer_pb(const SceneSnapshot& scene, TimerId id, const TimerState& state,
                           std::uint64_t now) {
  Answer::LiveTimer timer;
  timer.set_timer(id.value);
  timer.set_name(state.name);
  timer.set_running(state.running);
  // Having a deadline is what makes a timer a countdown. One without a deadline reports false here
  // and gets no reading below.
  timer.set_countdown(state.deadline_ns.has_value());
  timer.set_remaining_ns(state.remaining_at(now));
  // A held value takes the place of the running one here, while `remaining_ns` above ignores it.
  // With 5 s held and 3 s remaining, the answer says 5 s shown and 3 s remaining.
  timer.set_shown_ns(state.held_ns().value_or(state.remaining_at(now)));
  // A timer without a length leaves the field unset.
  if (state.length_ns) timer.set_length_ns(*state.length_ns);
  timer.set_at_zero(to_wire(state.at_zero));
  timer.set_format(to_wire(state.format));
  if (state.deadline_ns) timer.set_reading(stage::countdown_text(state, now, stage::Reader::Audience));
  timer.set_on_playlist(scene.on_playlist(id));
  timer.set_on_program(scene.on_program(id));
  return timer;
}

Answer get_live_state(LiveDispatcher& core, const pb::GetLiveStateRequest&) {
  // The snapshot is loaded once, and the position, cover, layers, timers and message are all read
  // from it, so they belong to the `snapshot_seq` in the answer. Loading it again further down
  // could mix two moments.
  const SharedSnapshot scene = core.live().engine.snapshot()->load_full();
  // The playlists are kept apart from the snapshot, so they can be a moment older or newer than
  // the scene.
  const LivePlaylists playlists = core.live().playlists.copy();
  const std::uint64_t now = qlm_base::now_ns();

  Answer answer;
  answer.set_snapshot_seq(scene->seq);
  answer.set_live_playlist(playlists.service.value);
  answer.set_announcement_playlist(playlists.announcements.value);
  // With no position, neither index is set. The moves in takes.cpp differ: they answer the largest
  // 32-bit number instead.
  if (scene->position) {
    answer.set_item_index(scene->position->item);
    answer.set_slide_index(scene->position->slide);
  }
  answer.set_build_step(scene->build_step);
  answer.set_build_steps(scene->build_steps);
  // Both flags are read from the one `cover` value, so they cannot both be true in an answer.
  answer.set_blanked(scene->cover == Cover::Black);
  answer.set_logo_shown(scene->cover == Cover::Logo);
  answer.set_frozen(scene->frozen);
  for (const LayerState& layer : layer_states(*scene)) *answer.add_layers() = layer_pb(layer);
  for (const auto& [id, timer] : scene->timers) *answer.add_timers() = timer_pb(*scene, id, timer, now);
  if (const auto& message = scene->stage_message) {
    answer.mutable_stage_message()->set_text(message->text);
    answer.mutable_stage_message()->set_shown_ns(message->shown_ns);
    // A message with no end time is sent with 0, so a client has to read 0 as no end and not as a
    // time.
    answer.mutable_stage_message()->set_until_ns(message->until_ns.value_or(0));
  }
  return answer;
}

pb::GetOutputThemesResponse get_output_themes(LiveDispatcher& core, const pb::GetOutputThemesRequest&) {
  pb::GetOutputThemesResponse answer;
  *answer.mutable_outputs() = core.live().stage_themes.derived();
  return answer;
}

pb::ListRecentScriptureResponse list_recent_scripture(LiveDispatcher& core,
                                                      const pb::ListRecentScriptureRequest&) {
  // The readings come from the saved settings and not from the snapshot, so this handler needs the
  // database where `get_live_state` does not.
  pb::ListRecentScriptureResponse answer;
  *answer.mutable_readings() = readings_pb(qlm_store::SettingsStore(*core.db()).get().recent_scripture);
  return answer;
}

}  // namespace

void add_live_state_routes(Router& router) {
  router.add(get_live_state);
  router.add(get_output_themes);
  router.add(list_recent_scripture);
}

}  // namespace qlm_ffi
