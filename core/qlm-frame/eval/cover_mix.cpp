/*
 * Works out at construction how a black or logo cover affects one output at one time, then answers
 * each layer's questions from that result. With no change under way, on a stage display or once
 * the change has run out, it rests at the scene's own cover. A shaped change to or from no cover
 * goes through the transition's shader, and other changes blend opacities.
 */
#include "core/qlm-frame/eval/cover_mix.h"

#include <cmath>

namespace qlm_frame {
namespace {

using qlm_domain::LayerKind;
using qlm_live::Cover;
using transition::Side;

// While the logo fades, the background stays whole beneath it.
float blend_level(Cover cover, LayerKind layer) {
  const bool under_logo = cover == Cover::Logo && layer == LayerKind::Background;
  return covers(cover, layer) && !under_logo ? 0 : 1;
}

float logo_level(Cover cover) { return cover == Cover::Logo ? 1 : 0; }

}  // namespace

CoverMix::CoverMix(const qlm_live::SceneSnapshot& scene, const qlm_live::PublishedOutput& output,
                   std::uint64_t now)
    : from_(scene.cover), to_(scene.cover) {
  const auto& change = scene.cover_transition;
  if (!change || output.kind == qlm_domain::OutputKind::Stage) return;
  const float progress = transition::progress_at(change->transition, change->started_ns, now);
  if (progress >= 1) return;

  from_ = change->from;
  to_ = change->to;
  transition_ = change->transition;
  const bool has_shape =
      qlm_live::animates(transition_.kind) && transition_.kind != qlm_domain::TransitionKind::Dissolve;
  if (has_shape && (from_ == Cover::None || to_ == Cover::None)) {
    mode_ = Mode::Shader;
    // A cover that goes is the same cover coming, run backwards: 0.3 into its removal it is still
    // 0.7 on. This progress stays linear, while the blend below is eased.
    progress_ = to_ == Cover::None ? 1 - progress : progress;
  } else {
    mode_ = Mode::Blend;
    progress_ = transition::smoothstep(progress);
  }
}

float CoverMix::factor(LayerKind layer) const {
  if (mode_ == Mode::Blend) return std::lerp(blend_level(from_, layer), blend_level(to_, layer), progress_);
  // In shader mode a layer keeps its full level here, because side_of() carries the change.
  return mode_ == Mode::Steady && covers(to_, layer) ? 0 : 1;
}

std::optional<transition::TransitionSide> CoverMix::side_of(LayerKind layer) const {
  if (mode_ != Mode::Shader || !covers(covering(), layer)) return std::nullopt;
  const bool under_logo = covering() == Cover::Logo && layer == LayerKind::Background;
  return transition::side(transition_, under_logo ? Side::Covered : Side::Leaving, progress_);
}

std::optional<EmitContext> CoverMix::logo() const {
  if (mode_ == Mode::Shader) {
    if (covering() != Cover::Logo) return std::nullopt;
    return EmitContext{.side = transition::side(transition_, Side::Incoming, progress_).value()};
  }
  // When steady, both ends are equal, so the level is exactly 0 or 1.
  const float level = std::lerp(logo_level(from_), logo_level(to_), progress_);
  return level > 0 ? std::optional(EmitContext{.opacity = level}) : std::nullopt;
}

}  // namespace qlm_frame
