/*
 * Builds the report for watchers by joining two sources: the scene says what is on the wall, the
 * cue runners say where the plan stands. report_state fills the report, taking the layers from
 * layer_states, the current source from on_air and the problems from needs_hand::rows_of. Where
 * wall and plan differ, the report is marked as off plan. Nothing here changes the scene or the
 * runners.
 */
#include "core/qlm-live/state_report.h"

#include "core/qlm-base/overloaded.h"

namespace qlm_live {
namespace {

std::uint32_t slide_count(const CueRunner* runner) {
  const ResolvedItem* item = runner != nullptr ? runner->item() : nullptr;
  return item != nullptr ? static_cast<std::uint32_t>(item->slides.size()) : 0;
}

std::optional<LayerMedia> layer_media(LayerKind layer, const LayerSlot& slot, const Runners& runners) {
  const MediaContent* file = slot.media();
  if (file == nullptr) return std::nullopt;
  // The announcement runner answers for its own layer, and the service runner for every other one.
  const CueRunner& runner = layer == runners.announcement.layer() ? runners.announcement : runners.service;
  return LayerMedia{file->media, slot.media_kind, file->playback, runner.end_action(layer, *file)};
}

std::optional<SlideSource> source_of(const PlaylistItem& item) {
  using Source = std::optional<SlideSource>;
  return qlm_base::match(
      item.kind, [](const SongItem& song) -> Source { return song.song; },
      [](const ScriptureItem& scripture) -> Source { return scripture.reference; },
      [](const ShowItem& show) -> Source { return show.show; },
      [](const MediaItemRef& file) -> Source { return file.media; },
      [](const PassageItem& passage) -> Source { return passage.passage; },
      [](const auto&) -> Source { return std::nullopt; });
}

std::optional<OnAir> on_air(const SceneSnapshot& scene, const Runners& runners) {
  const CueRunner& service = runners.service;
  const LayerSlot& slot = scene.layers[service.layer()];
  // A pushed slide brings its own source, index and count, so the plan is not asked, and playlist
  // and item index stay unset.
  if (const PushedSlide* pushed = slot.pushed()) {
    OnAir air{pushed->source, pushed->slide_index, pushed->slide_count};
    const PassageWalk* walk = runners.showing_walk(scene.layers);
    if (walk != nullptr && walk->has_more())
      air.next_slide_index = static_cast<std::uint32_t>(walk->index + 1);
    return air;
  }

  const auto& position = service.position();
  // A place in the plan is not enough: the layer must also hold something with an origin. After
  // the words are cleared, nothing is on air although the position remains.
  if (!slot.origin || !position) return std::nullopt;
  OnAir air{source_of(service.item()->source), position->slide, slide_count(&service),
            service.playlist().playlist};
  if (air.playlist) air.item_index = position->item;
  // Of three slides, the one at index 1 has 2 as its next; the one at index 2 has none.
  if (position->slide + 1 < air.slide_count) air.next_slide_index = position->slide + 1;
  return air;
}

// True only if the layer holds a slide other than the one where the service stands. An empty layer
// or a file there does not count.
bool stands_in_front_of_plan(const SceneSnapshot& scene, const CueRunner& service) {
  const LayerSlot& slot = scene.layers[service.layer()];
  return service.slide() != nullptr && std::holds_alternative<SlideContent>(slot.content) &&
         !slot.shows(service.slide()->slide);
}

}  // namespace

std::vector<LayerState> layer_states(const SceneSnapshot& scene, const Runners& runners) {
  std::vector<LayerState> states;
  for (const LayerKind layer : all_layer_kinds) {
    const LayerSlot& slot = scene.layers[layer];
    // The scene has one cover at a time, so at most one of blanked and logo_shown is set, and
    // neither on a layer that the cover leaves free.
    const bool covered = covers(scene.cover, layer);
    states.push_back({.kind = layer,
                      .active = !slot.is_empty(),
                      .opacity = slot.opacity,
                      .summary = slot.label,
                      .slide_count = slide_count(runners.on_layer(layer)),
                      .frozen = scene.frozen,
                      .blanked = covered && scene.cover == Cover::Black,
                      .logo_shown = covered && scene.cover == Cover::Logo,
                      .visible = slot.visible,
                      .media = layer_media(layer, slot, runners)});
  }
  return states;
}

LiveStateChanged report_state(const SceneSnapshot& scene, const Runners& runners) {
  const CueRunner& service = runners.service;
  // A stray song alone puts the report off plan, and only then is song_id filled.
  const SongItem* stray = runners.stray_song();
  LiveStateChanged report{.snapshot_seq = scene.seq,
                          .position = scene.position,
                          .layers = layer_states(scene, runners),
                          .next_item_index = service.has_place() ? service.next_item() : std::nullopt,
                          .song_id = stray != nullptr ? stray->song : SongId{},
                          .off_plan = stray != nullptr || stands_in_front_of_plan(scene, service),
                          .slide_audio = scene.slide_audio,
                          .build_step = scene.build_step,
                          .build_steps = scene.build_steps,
                          .live_playlist = service.playlist().playlist,
                          .on_air = on_air(scene, runners),
                          .stage_message = scene.stage_message,
                          .needs_hand = needs_hand::rows_of(scene)};
  // While a passage has more verses, next_slide and next_take both stay empty; the next verse is
  // given by on_air's next_slide_index instead.
  if (const PassageWalk* walk = runners.showing_walk(scene.layers)) {
    // After its last verse, Next takes the plan's own slide again.
    if (!walk->has_more()) report.next_slide = service.position();
  } else {
    report.next_slide = service.next_position();
    report.next_take = service.peek_next_take(scene.layers);
  }
  return report;
}

}  // namespace qlm_live
