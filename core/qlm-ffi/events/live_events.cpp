/*
 * Converts each live engine event into the matching body of a wire event and hands it to the
 * publisher, which adds the number and the time. `emit` picks a `set_body` overload by the type
 * the event holds, and the larger bodies are put together from small converters for layers, takes,
 * problems and the source on air. Optional values are mostly written only when present, so a
 * reader can tell a missing value from one that was sent.
 */
#include "core/qlm-ffi/events/live_events.h"

#include "core/qlm-base/overloaded.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-proto/wire.h"

// `to_wire` translates a problem's kind through these pairs, so a new kind needs its pair here.
// The specialization has to stand above `needs_hand_pb`, the first code that uses it.
template <>
struct qlm_proto::WireEnum<qlm_live::NeedsHand::Kind> {
  using enum qlm_live::NeedsHand::Kind;
  static constexpr std::array pairs{
      std::pair{OutputUnplugged, pb::NeedsHand::KIND_OUTPUT_UNPLUGGED},
      std::pair{NoOutputs, pb::NeedsHand::KIND_NO_OUTPUTS},
      std::pair{MediaMissing, pb::NeedsHand::KIND_MEDIA_MISSING},
      std::pair{LayerOffOutput, pb::NeedsHand::KIND_LAYER_OFF_OUTPUT},
      std::pair{PlayingBehind, pb::NeedsHand::KIND_PLAYING_BEHIND},
      std::pair{CountdownStopped, pb::NeedsHand::KIND_COUNTDOWN_STOPPED},
  };
};

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_proto::add_all;
using qlm_proto::to_wire;

pb::LiveStateChanged::LayerState layer_pb(const qlm_live::LayerState& layer) {
  pb::LiveStateChanged::LayerState wire;
  wire.set_kind(to_wire(layer.kind));
  wire.set_active(layer.active);
  wire.set_opacity(layer.opacity);
  wire.set_summary(layer.summary);
  wire.set_slide_count(layer.slide_count);
  wire.set_frozen(layer.frozen);
  wire.set_blanked(layer.blanked);
  wire.set_logo_shown(layer.logo_shown);
  wire.set_visible(layer.visible);
  // The media fields go together: a layer that plays nothing writes none of them.
  if (const auto& playing = layer.media) {
    wire.set_media(playing->media.value);
    // The kind is optional even while media plays. Without it the playback and the end are still
    // sent.
    if (playing->media_kind) wire.set_media_kind(to_wire(*playing->media_kind));
    *wire.mutable_playback() = to_wire(playing->playback);
    wire.set_end(to_wire(playing->end));
  }
  return wire;
}

pb::NextTake next_take_pb(const qlm_live::NextTake& take) {
  pb::NextTake wire;
  *wire.mutable_words() = to_wire(take.words);
  if (take.background) *wire.mutable_background() = to_wire(*take.background);
  // The flag is true exactly when the take brings no background, so a missing background is stated
  // outright rather than left to be inferred.
  wire.set_background_holds(!take.background);
  wire.set_next_item(take.next_item);
  return wire;
}

pb::OnAir on_air_pb(const qlm_live::OnAir& on_air) {
  pb::OnAir wire;
  // One handler for each type of source, each writing its own field. With nothing on air as a
  // source, no source field is written, but the slide numbers and playlist below still are.
  if (on_air.source) {
    qlm_base::match(
        *on_air.source, [&](SongId id) { wire.set_song(id.value); }, [&](ShowId id) { wire.set_show(id.value); },
        [&](PassageId id) { wire.set_passage(id.value); }, [&](MediaId id) { wire.set_media(id.value); },
        [&](const ScriptureRef& reference) { *wire.mutable_scripture() = to_wire(reference); });
  }
  wire.set_slide_index(on_air.slide_index);
  wire.set_slide_count(on_air.slide_count);
  wire.set_playlist(on_air.playlist.value);
  // These two indices are skipped when absent, since writing 0 instead would point at an item or
  // slide.
  if (on_air.item_index) wire.set_item_index(*on_air.item_index);
  if (on_air.next_slide_index) wire.set_next_slide_index(*on_air.next_slide_index);
  return wire;
}

// Media, timer and remaining time are written for every kind of problem, whether or not the kind
// concerns them. Only the layer is left out when there is none, so a reader should go by the kind
// first.
pb::NeedsHand needs_hand_pb(const qlm_live::NeedsHand& problem) {
  pb::NeedsHand wire;
  wire.set_kind(to_wire(problem.kind));
  wire.set_label(problem.label);
  for (const OutputId output : problem.outputs) wire.add_outputs(output.value);
  if (problem.layer) wire.set_layer(to_wire(*problem.layer));
  wire.set_media(problem.media.value);
  wire.set_timer(problem.timer.value);
  wire.set_remaining_ns(problem.remaining_ns);
  return wire;
}

// LiveStateChanged and CommandAbandoned both say where the service stands, when it stands anywhere.
void set_position(auto& wire, const std::optional<qlm_live::Position>& position) {
  // Item 2, slide 0 writes 2 and 0, while no position writes neither field. A caller therefore has
  // to pass a fresh message, because nothing is cleared here.
  if (!position) return;
  wire.set_item_index(position->item);
  wire.set_slide_index(position->slide);
}

// The next slide, the next item and the next take are independent of each other: any of them may
// be missing while the others are sent.
void set_what_comes_next(pb::LiveStateChanged& wire, const qlm_live::LiveStateChanged& state) {
  if (state.next_slide) {
    wire.set_next_slide_item_index(state.next_slide->item);
    wire.set_next_slide_index(state.next_slide->slide);
  }
  if (state.next_item_index) wire.set_next_item_index(*state.next_item_index);
  if (state.next_take) *wire.mutable_next_take() = next_take_pb(*state.next_take);
}

// Writes the whole state and not a difference from the one before. The event bus relies on this,
// as it keeps only the latest of these events and sends it alone to a new subscriber or after a
// drop.
void set_body(pb::Event& event, const qlm_live::LiveStateChanged& state) {
  pb::LiveStateChanged& wire = *event.mutable_live_state_changed();
  wire.set_snapshot_seq(state.snapshot_seq);
  wire.set_live_playlist(state.live_playlist.value);
  set_position(wire, state.position);
  set_what_comes_next(wire, state);
  wire.set_song_id(state.song_id.value);
  wire.set_off_plan(state.off_plan);
  wire.set_build_step(state.build_step);
  wire.set_build_steps(state.build_steps);
  for (const auto& layer : state.layers) *wire.add_layers() = layer_pb(layer);
  for (const auto& problem : state.needs_hand) *wire.add_needs_hand() = needs_hand_pb(problem);
  if (state.on_air) *wire.mutable_on_air() = on_air_pb(*state.on_air);
  // Calling `mutable_slide_audio` creates the submessage, so it must stay inside this test or
  // silence would look like audio with empty fields.
  if (const auto& audio = state.slide_audio) {
    wire.mutable_slide_audio()->set_media(audio->media.value);
    *wire.mutable_slide_audio()->mutable_playback() = to_wire(audio->playback);
  }
  if (const auto& message = state.stage_message) {
    wire.mutable_stage_message()->set_text(message->text);
    wire.mutable_stage_message()->set_shown_ns(message->shown_ns);
    // A message without an end time is sent with 0 here, so 0 has to be read as "no end" and not
    // as a time.
    wire.mutable_stage_message()->set_until_ns(message->until_ns.value_or(0));
  }
}

void set_body(pb::Event& event, const qlm_live::CommandRejected& rejected) {
  pb::CommandRejected& wire = *event.mutable_command_rejected();
  wire.set_command(std::string(rejected.command));
  wire.set_error(rejected.error.what());
}

void set_body(pb::Event& event, const qlm_live::CommandAbandoned& abandoned) {
  pb::CommandAbandoned& wire = *event.mutable_command_abandoned();
  wire.set_command(std::string(abandoned.command));
  // Three results are possible: a failed outcome sends its error, an applied one sends the
  // snapshot number and position, and any other reply sends the command's name alone.
  if (!abandoned.outcome) {
    wire.set_error(abandoned.outcome.error().what());
  } else if (const auto* applied = std::get_if<qlm_live::reply::Applied>(&*abandoned.outcome)) {
    wire.set_snapshot_seq(applied->snapshot_seq);
    set_position(wire, applied->position);
  }
}

void set_body(pb::Event& event, const qlm_live::TimerTick& tick) {
  event.mutable_timer_tick()->set_timer(tick.timer.value);
  event.mutable_timer_tick()->set_remaining_ns(tick.remaining_ns);
}

void set_body(pb::Event& event, const qlm_live::RenderHealth& health) {
  pb::RenderHealth& wire = *event.mutable_render_health();
  wire.set_output(health.output.value);
  wire.set_dropped_frames(health.dropped_frames);
  wire.set_seq_gaps(health.seq_gaps);
  wire.set_stalled(health.stalled);
  wire.set_sustained_drops(health.sustained_drops);
  // Each measurement is sent only when there is one, so a missing figure is not mistaken for a
  // time of 0 ms. The counters and flags above are always written.
  if (health.gpu_ms) wire.set_gpu_ms(*health.gpu_ms);
  if (health.gpu_p99_ms) wire.set_gpu_p99_ms(*health.gpu_p99_ms);
  if (health.decode_ms) wire.set_decode_ms(*health.decode_ms);
  if (health.last_drift_ns) wire.set_last_drift_ns(*health.last_drift_ns);
}

void set_body(pb::Event& event, const qlm_live::OutputTopologyChanged& topology) {
  pb::OutputTopologyChanged& wire = *event.mutable_output_topology_changed();
  add_all(wire.mutable_outputs(), topology.saved.outputs);
  add_all(wire.mutable_screens(), topology.screens);
  // `stand_in_pb` is defined at the end and known here through the header, which also offers it to
  // other callers.
  if (topology.stand_in) *wire.mutable_stand_in() = stand_in_pb(*topology.stand_in);
}

void set_body(pb::Event& event, const qlm_live::FontSubstituted& substitution) {
  pb::FontSubstituted& wire = *event.mutable_font_substituted();
  *wire.mutable_requested() = to_wire(substitution.requested);
  *wire.mutable_used() = to_wire(substitution.used);
  // The list of documents stays empty when the substitution names no theme.
  if (substitution.theme) wire.add_documents()->set_theme(substitution.theme.value);
}

}  // namespace

void LiveEvents::emit(qlm_live::LiveEvent event) {
  pb::Event wire;
  // The overload is chosen at compile time for each type the event can hold. A new type needs its
  // own `set_body` above this point, or the visit does not compile.
  std::visit([&](const auto& body) { set_body(wire, body); }, event);
  publisher_->publish_event(std::move(wire));
}

pb::StandIn stand_in_pb(const qlm_live::StandIn& stand_in) {
  pb::StandIn wire;
  wire.set_output(stand_in.output.value);
  *wire.mutable_screen() = to_wire(stand_in.screen);
  return wire;
}

}  // namespace qlm_ffi
