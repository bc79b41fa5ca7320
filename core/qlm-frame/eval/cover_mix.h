// What the black or logo cover does to each layer of one output at one time. A plain value.
#pragma once

#include <cstdint>
#include <optional>

#include "core/qlm-frame/eval/emitter.h"

namespace qlm_frame {

class CoverMix {
 public:
  CoverMix(const qlm_live::SceneSnapshot& scene, const qlm_live::PublishedOutput& output, std::uint64_t now);

  // No cover, and none coming or going.
  [[nodiscard]] bool is_clear() const { return mode_ == Mode::Steady && to_ == qlm_live::Cover::None; }

  // How much of the layer shows, 0 to 1.
  [[nodiscard]] float factor(qlm_domain::LayerKind layer) const;

  // The side of the cover's transition that the layer is drawn through, if any.
  [[nodiscard]] std::optional<transition::TransitionSide> side_of(qlm_domain::LayerKind layer) const;

  // How to draw the logo over the background; nothing when it does not show.
  [[nodiscard]] std::optional<EmitContext> logo() const;

 private:
  enum class Mode : std::uint8_t {
    Steady,
    Shader,  // one cover comes or goes, through a wipe, a push or the like
    Blend,
  };

  [[nodiscard]] qlm_live::Cover covering() const { return to_ == qlm_live::Cover::None ? from_ : to_; }

  Mode mode_ = Mode::Steady;
  qlm_live::Cover from_;
  qlm_live::Cover to_;
  qlm_domain::Transition transition_;
  float progress_ = 1;  // Shader: how far the cover is on. Blend: how far from `from_` to `to_`, eased.
};

}  // namespace qlm_frame
