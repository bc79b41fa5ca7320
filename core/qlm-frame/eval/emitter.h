// Turns what a layer shows into the quads, cues and requests of one frame. Lives for one
// evaluation, on the thread that owns the frame slot.
#pragma once

#include <cstdint>
#include <span>

#include "core/qlm-frame/eval/frame_slot.h"
#include "core/qlm-frame/eval/transition.h"
#include "core/qlm-live/state/snapshot.h"

namespace qlm_frame {

// How much of the text's effects a frame has room for.
enum class TextDetail : std::uint8_t { Full, SharpShadow, NoShadow, LettersOnly };

// How one side of one layer is drawn.
struct EmitContext {
  float opacity = 1;
  transition::TransitionSide side;
  bool muted = false;
};

class Emitter {
 public:
  Emitter(FrameSlot& slot, qlm_domain::CanvasAspect canvas, const qlm_live::PublishedOutput& output,
          std::uint64_t now, TextDetail detail);

  // The content, then its words and graphics in the slide's order.
  void emit(const qlm_live::LayerPicture& picture, const EmitContext& context);
  void emit_content(const qlm_domain::LayerContent& content,
                    const std::optional<qlm_live::MediaFraming>& framing,
                    std::optional<qlm_domain::MediaKind> kind, const EmitContext& context);
  void emit_text(const qlm_text::LaidOutText& text, const EmitContext& context);
  void emit_audio(qlm_domain::MediaId media, const qlm_domain::PlaybackState& playback,
                  const EmitContext& context);
  void emit_logo(const qlm_live::LogoPicture& logo, const EmitContext& context);
  // `for_operator` marks a stage display or a preview.
  void emit_level_bars(bool for_operator);

 private:
  void emit_drawable(const qlm_live::PlacedDrawable& drawable, const EmitContext& context);
  void emit_solid(const qlm_domain::Rect& frame, float rotation, qlm_domain::Rgba color,
                  const EmitContext& context);
  void emit_still(qlm_domain::MediaId media, const qlm_live::FittedPicture& place,
                  const EmitContext& context);
  void emit_video(qlm_domain::MediaId media, const qlm_live::FittedPicture& place,
                  const qlm_domain::PlaybackState& playback, const EmitContext& context);
  void emit_cue(qlm_domain::MediaId media, const qlm_domain::PlaybackState& playback,
                const EmitContext& context);
  void emit_text_quads(std::span<const qlm_text::TextQuad> quads, float alpha_gain,
                       const EmitContext& context);

  [[nodiscard]] QlmQuad quad_at(const qlm_domain::Transform& on_canvas, const qlm_domain::Rect& uv,
                                float opacity, QlmShaderId shader) const;
  // A quad that the side's transition shader takes over, when it has one.
  [[nodiscard]] QlmQuad shaded_quad(const qlm_domain::Transform& on_canvas, const qlm_domain::Rect& uv,
                                    QlmShaderId plain, const EmitContext& context) const;

  FrameSlot& slot_;
  qlm_domain::CanvasAspect canvas_;
  qlm_domain::Transform to_output_;  // scales and moves; never turns
  std::uint64_t now_;
  TextDetail detail_;
};

}  // namespace qlm_frame
