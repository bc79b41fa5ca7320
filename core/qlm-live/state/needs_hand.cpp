/*
 * Works out from a scene which problems the operator should see. rows_of copies the rows about
 * screens that the scene already carries, then lets four passes append theirs. The passes run in
 * the order of the Kind enumerators, which is what keeps the list ordered by kind. Nothing is
 * remembered between calls, so a row disappears once its cause has gone from the scene.
 */
#include "core/qlm-live/state/needs_hand.h"

#include "core/qlm-live/state/snapshot.h"

namespace qlm_live::needs_hand {
namespace {

using Kind = NeedsHand::Kind;

// The pointer leads into the scene's shared table and is good only while that table lives.
const MediaFile* find_file(const SceneSnapshot& scene, MediaId media) {
  const auto file = scene.media_files->find(media);
  return file == scene.media_files->end() ? nullptr : &file->second;
}

void add_missing_media(const SceneSnapshot& scene, std::vector<NeedsHand>& rows) {
  for (const LayerKind layer : all_layer_kinds) {
    const MediaContent* content = scene.layers[layer].media();
    const MediaFile* file = content != nullptr ? find_file(scene, content->media) : nullptr;
    // A file that the table does not know gives no row; only one marked missing does.
    if (file == nullptr || !file->missing) continue;

    NeedsHand row{.kind = Kind::MediaMissing, .label = file->name, .layer = layer, .media = content->media};
    for (const auto& [id, output] : scene.topology->outputs) {
      const bool shows_stage_text = layer == LayerKind::Slide && output.kind == OutputKind::Stage;
      if (output.carries(layer, scene.layers[layer]) && !shows_stage_text) row.outputs.push_back(id);
    }
    // The row is added even if no output carries the layer; its list of outputs is then empty.
    rows.push_back(std::move(row));
  }
}

void add_layers_off_outputs(const SceneSnapshot& scene, std::vector<NeedsHand>& rows) {
  using enum LayerKind;
  for (const auto& [id, output] : scene.topology->outputs) {
    // Each audience output gets its own row for each layer it leaves out, so two such outputs make
    // two rows.
    if (output.kind != OutputKind::Audience) continue;
    for (const LayerKind layer : {Background, LiveVideo, Slide, Prop}) {
      const LayerSlot& slot = scene.layers[layer];
      if (slot.is_empty() || !slot.visible || output.carries(layer, slot)) continue;
      rows.push_back({.kind = Kind::LayerOffOutput, .label = slot.label, .outputs = {id}, .layer = layer});
    }
  }
}

void add_playing_behind(const SceneSnapshot& scene, std::vector<NeedsHand>& rows) {
  const auto media = playing_behind(scene);
  if (!media) return;
  const MediaFile* file = find_file(scene, *media);
  rows.push_back({.kind = Kind::PlayingBehind,
                  .label = file != nullptr ? file->name : "",
                  .layer = LayerKind::Background,
                  .media = *media});
}

void add_stopped_countdowns(const SceneSnapshot& scene, std::vector<NeedsHand>& rows) {
  for (const auto& [id, timer] : scene.timers) {
    const bool is_shown = scene.on_playlist(id) || scene.program_countdowns.timers.contains(id);
    // A countdown that was set or reset but not yet run has no elapsed time and is not a problem.
    const bool has_run = timer.elapsed_ns != 0;
    // Running timers and those that count up hold nothing, so they become 0 and are skipped below.
    // A five-minute countdown stopped after two minutes gives a row with three minutes remaining.
    const std::int64_t held = timer.held_ns().value_or(0);
    if (!is_shown || !has_run || held <= 0) continue;
    rows.push_back({.kind = Kind::CountdownStopped, .label = timer.name, .timer = id, .remaining_ns = held});
  }
}

}  // namespace

std::optional<MediaId> playing_behind(const SceneSnapshot& scene) {
  const LayerSlot& front = scene.layers[LayerKind::Slide];
  const LayerSlot& back = scene.layers[LayerKind::Background];
  // Audio on the slide layer covers nothing. An unknown kind differs from Audio and so counts as
  // covering.
  const bool covered = front.media() != nullptr && front.visible && front.media_kind != MediaKind::Audio;
  const bool plays = back.media() != nullptr && back.visible && back.media()->playback.playing &&
                     back.media_kind != MediaKind::Image;
  return covered && plays ? std::optional(back.media()->media) : std::nullopt;
}

std::vector<NeedsHand> rows_of(const SceneSnapshot& scene) {
  std::vector<NeedsHand> rows = scene.needs_hand;
  add_missing_media(scene, rows);
  add_layers_off_outputs(scene, rows);
  add_playing_behind(scene, rows);
  add_stopped_countdowns(scene, rows);
  return rows;
}

}  // namespace qlm_live::needs_hand
