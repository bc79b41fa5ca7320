/*
 * Keeps the live thread's mutable scene and turns it into immutable snapshots. The setters change
 * only the state here; readers see the result once next_snapshot has numbered and copied it. The
 * topology and the file table are replaced, not edited in place, because snapshots already handed
 * out share them. Fades are stored beside the new value, and settle_transitions drops them when
 * their time is up.
 */
#include "core/qlm-live/state/live_state.h"

#include <algorithm>
#include <utility>

#include "core/qlm-base/saturating.h"

namespace qlm_live {

SharedSnapshot LiveState::snapshot() const {
  return std::make_shared<const SceneSnapshot>(static_cast<const SceneSnapshot&>(*this));
}

SharedSnapshot LiveState::next_snapshot() {
  // A freeze not yet published has no held scene, so the first call publishes in full and keeps
  // that copy for later calls.
  if (frozen && frozen_snapshot) return publish_stage_while_frozen();
  ++seq;
  SharedSnapshot scene = snapshot();
  frozen_snapshot = frozen ? scene : nullptr;
  return scene;
}

SharedSnapshot LiveState::publish_stage_while_frozen() {
  if (same_scenes(frozen_snapshot->stage_scenes, stage_scenes) &&
      frozen_snapshot->stage_backgrounds == stage_backgrounds &&
      frozen_snapshot->stage_message == stage_message) {
    // Null means there is nothing to publish, and seq stays as it was.
    return nullptr;
  }
  // Starts from the held scene, not from the live state, so changes to the layers stay back until
  // the freeze ends.
  auto scene = std::make_shared<SceneSnapshot>(*frozen_snapshot);
  scene->seq = ++seq;
  scene->stage_scenes = stage_scenes;
  scene->stage_backgrounds = stage_backgrounds;
  scene->stage_message = stage_message;
  // The next call must compare with the stage last published, not with the one at the time of
  // freezing.
  frozen_snapshot = scene;
  return scene;
}

void LiveState::set_outputs(PublishedOutputs outputs) {
  // Equal outputs keep their revision, so a new revision means a real change.
  if (outputs == topology->outputs) return;
  topology =
      std::make_shared<const OutputTopology>(OutputTopology{topology->revision + 1, std::move(outputs)});
}

void LiveState::set_media_file(MediaId media, MediaFile file) {
  auto files = std::make_shared<MediaFiles>(*media_files);
  files->insert_or_assign(media, std::move(file));
  media_files = std::move(files);
}

void LiveState::set_freeze(bool freeze) {
  frozen = freeze;
  if (!freeze) return;
  for (LayerSlot& slot : layers) slot.transition.reset();
  cover_transition.reset();
}

void LiveState::set_cover(Cover which, bool up, std::uint64_t now) {
  // Taking down a cover that is not up does nothing: with the logo up, Black and false compare
  // equal and return. Black and true go on and replace the logo.
  if (up == (cover == which)) return;
  const Cover from = std::exchange(cover, up ? which : Cover::None);
  const Transition& transition = which == Cover::Black ? clear_transitions.to_black : clear_transitions.logo;
  // A cut must also end a fade that is still running.
  cover_transition.reset();
  if (animates(transition.kind)) cover_transition = CoverTransition{now, transition, from, cover};
}

void LiveState::lift_cover(LayerKind taken, std::uint64_t now) {
  if (covers(cover, taken)) set_cover(cover, false, now);
}

void LiveState::clear_words(std::uint64_t now) {
  slide_audio.reset();
  LayerSlot& slot = layers[LayerKind::Slide];
  const LayerSlot before = std::exchange(slot, {});
  if (before.is_empty() || !animates(clear_transitions.clear_words.kind)) return;
  slot.transition = ActiveTransition{before, clear_transitions.clear_words, now};
  // The emptied slot keeps the old routing, opacity and visibility while the words fade.
  slot.visible_on = before.visible_on;
  slot.opacity = before.opacity;
  slot.visible = before.visible;
}

void LiveState::clear_all() {
  for (const LayerKind layer : all_layer_kinds) {
    if (layer != LayerKind::Announcement) layers[layer] = {};
  }
  slide_audio.reset();
}

bool LiveState::settle_transitions(std::uint64_t now) {
  bool settled = false;
  const auto settle = [&](auto& running, std::uint64_t hold_ns) {
    const std::uint64_t length = qlm_base::saturating_add(running->transition.duration_ns, hold_ns);
    // Started at 100 with duration 50 and hold 20, it still runs at 169 and is dropped at 170.
    if (qlm_base::saturating_sub(now, running->started_ns) < length) return;
    running.reset();
    settled = true;
  };
  for (LayerSlot& slot : layers) {
    if (slot.transition) settle(slot.transition, slot.transition->hold_ns);
  }
  if (cover_transition) settle(cover_transition, 0);
  return settled;
}

bool same_scenes(const StageScenes& a, const StageScenes& b) {
  return std::ranges::equal(a, b, [](const auto& left, const auto& right) {
    return left.first == right.first && same_content(left.second, right.second);
  });
}

}  // namespace qlm_live
