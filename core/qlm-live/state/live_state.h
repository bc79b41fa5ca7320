// The scene as the live thread keeps and changes it. Nothing else may touch it.
#pragma once

#include <cstdint>

#include "core/qlm-live/state/snapshot_slot.h"

namespace qlm_live {

// How the clearing controls animate.
struct ClearTransitions {
  Transition clear_words;
  Transition to_black;
  Transition logo;
};

struct LiveState : SceneSnapshot {
  ClearTransitions clear_transitions;
  // What the wall holds while it is frozen.
  SharedSnapshot frozen_snapshot;

  [[nodiscard]] SharedSnapshot snapshot() const;
  // Numbers and answers the next scene to publish. A frozen wall only lets the stage displays move
  // on, so then there is none unless they changed.
  [[nodiscard]] SharedSnapshot next_snapshot();

  void set_outputs(PublishedOutputs outputs);
  void set_media_file(MediaId media, MediaFile file);

  // Freezing ends every transition at once.
  void set_freeze(bool freeze);
  // Puts black or the logo up, or takes it down if it is the cover that is up.
  void set_cover(Cover which, bool up, std::uint64_t now);
  // A take is never hidden: it lifts whatever covers its layer.
  void lift_cover(LayerKind taken, std::uint64_t now);

  // Fades the slide layer out. The layer is empty at once.
  void clear_words(std::uint64_t now);
  // Cuts every layer but the announcements.
  void clear_all();

  // Drops the transitions that have run their course. True when there was one.
  bool settle_transitions(std::uint64_t now);

 private:
  SharedSnapshot publish_stage_while_frozen();
};

[[nodiscard]] bool same_scenes(const StageScenes& a, const StageScenes& b);

}  // namespace qlm_live
