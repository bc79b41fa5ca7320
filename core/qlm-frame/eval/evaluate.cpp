/*
 * Builds a frame by walking the layers from back to front: the background, the logo, then the
 * remaining kinds, with level bars if those added no quads. For each layer the cover decides
 * first, then the stage display's own content, then the layer's hand-over from old to new. The
 * emitter writes into the slot as the walk goes on, so later steps can read the quad count or
 * change quads already there. If the quads do not fit, the whole walk is repeated with less text
 * detail.
 */
#include "core/qlm-frame/eval/evaluate.h"

#include "core/qlm-base/saturating.h"
#include "core/qlm-frame/eval/cover_mix.h"
#include "core/qlm-frame/eval/emitter.h"

namespace qlm_frame {
namespace {

using namespace qlm_domain;
using qlm_live::ActiveTransition;
using qlm_live::LayerSlot;
using transition::Side;

bool draws_something(const qlm_live::LayerPicture& picture) {
  return picture.media() != nullptr || std::holds_alternative<SolidContent>(picture.content) ||
         (picture.text && !picture.text->elements.empty()) ||
         (picture.graphics && !picture.graphics->drawables.empty());
}

class Evaluation {
 public:
  Evaluation(const qlm_live::SceneSnapshot& scene, const qlm_live::PublishedOutput& output, std::uint64_t now,
             FrameSlot& slot, TextDetail detail)
      : scene_(scene),
        output_(output),
        now_(now),
        slot_(slot),
        cover_(scene, output, now),
        emitter_(slot, scene.canvas, output, now, detail) {}

  void run() {
    slot_.reset();
    // This must follow the reset, which clears the flag, and come before any sound is emitted.
    slot_.audio = output_.audio;
    play_slide_audio();

    draw_layer(LayerKind::Background);
    draw_logo();
    const std::uint32_t background_quads = slot_.quad_count();
    // The background has been drawn, and skipping one entry relies on it being the first kind in
    // the list.
    for (const LayerKind kind : std::span(all_layer_kinds).subspan(1)) draw_layer(kind);

    if (slot_.audio_bars && cover_.is_clear() && slot_.quad_count() == background_quads) {
      emitter_.emit_level_bars(is_stage() || output_.kind == OutputKind::Preview);
    }
  }

 private:
  [[nodiscard]] bool is_stage() const { return output_.kind == OutputKind::Stage; }

  [[nodiscard]] bool shows(LayerKind kind) const {
    return output_.carries(kind, scene_.layers[kind]) && scene_.layers[kind].visible;
  }

  void play_slide_audio() {
    if (!scene_.slide_audio || is_stage()) return;
    // Whether the slide shows decides the bars alone. Its sound plays either way.
    slot_.audio_bars = shows(LayerKind::Slide);
    emitter_.emit_audio(scene_.slide_audio->media, scene_.slide_audio->playback, {});
  }

  void draw_logo() {
    if (!scene_.logo || !output_.layers.contains(LayerKind::Background)) return;
    if (const auto context = cover_.logo()) emitter_.emit_logo(*scene_.logo, *context);
  }

  void draw_layer(LayerKind kind) {
    const float cover_factor = cover_.factor(kind);
    // A full slot takes nothing more, so the remaining layers are skipped.
    if (slot_.overflow() != Overflow::None || cover_factor <= 0 || !output_.layers.contains(kind)) return;
    // A stage display has its own background and words, which show even while nothing is on air.
    if (is_stage() && kind == LayerKind::Background) return draw_stage_background();
    if (is_stage() && kind == LayerKind::Slide) return draw_stage_scene();
    if (!shows(kind)) return;

    const LayerSlot& layer = scene_.layers[kind];
    const float opacity = cover_factor * layer.opacity;
    if (kind == LayerKind::Mask) return apply_mask(layer);
    // While the cover's shader is at work, it takes the place of the layer's own transition, as a
    // quad has one shader. The new content is drawn at once, without the old.
    if (const auto side = cover_.side_of(kind)) return emitter_.emit(layer, {opacity, *side});
    if (is_stage() || !layer.transition) return emitter_.emit(layer, {opacity});
    if (kind == LayerKind::Background) hold_old_background(layer, *layer.transition, opacity);
    draw_take(layer, *layer.transition, opacity);
  }

  void draw_stage_background() {
    // The cover's factor is not passed on. On a stage display the cover is always steady, so the
    // factor is 0 or 1 and a 0 has already stopped the layer.
    const auto found = scene_.stage_backgrounds.find(output_.output);
    if (found == scene_.stage_backgrounds.end()) return;
    emitter_.emit_content(found->second.content, found->second.framing, found->second.media_kind, {});
  }

  void draw_stage_scene() {
    const auto found = scene_.stage_scenes.find(output_.output);
    if (found == scene_.stage_scenes.end() || !found->second) return;
    for (const auto& element : found->second->elements) emitter_.emit_text(*element.text, {});
  }

  void apply_mask(const LayerSlot& layer) {
    const MediaContent* mask = layer.media();
    if (mask == nullptr) return;
    slot_.request(mask->media.value, QLM_RES_GLYPH_ATLAS_R8);
    // The mask applies to what is in the slot by now, the logo included. Layers drawn later and
    // the level bars stay unmasked.
    for (QlmQuad& quad : slot_.quads()) quad.mask = mask->media.value;
  }

  // 1 once the hand-over is done, and for one that is a cut.
  [[nodiscard]] float progress_of(const ActiveTransition& take) const {
    return qlm_live::animates(take.transition.kind)
               ? transition::progress_at(take.transition, take.started_ns, now_)
               : 1;
  }

  // A new video needs a moment for its first picture. The renderer shows the old background
  // meanwhile; during a transition that is being drawn anyway.
  void hold_old_background(const LayerSlot& layer, const ActiveTransition& take, float opacity) {
    // The window runs from the start of the take. With a 500 ms transition and a 2000 ms hold,
    // draw_take() draws the old background up to 500 ms and the hold is empty. From 500 to 2500 ms
    // the old quads are added here, beneath the new ones and without sound.
    const std::uint64_t window = qlm_base::saturating_add(take.transition.duration_ns, take.hold_ns);
    if (layer.media() == nullptr || take.hold_ns == 0 ||
        qlm_base::saturating_sub(now_, take.started_ns) >= window)
      return;
    const std::uint32_t first = slot_.quad_count();
    if (progress_of(take) >= 1) emitter_.emit(take.outgoing, {.opacity = opacity, .muted = true});
    // The count is the difference in quads, so it stays right when the old picture needs several
    // or the slot fills up.
    slot_.hold = {first, slot_.quad_count() - first, layer.media()->media.value};
  }

  void draw_take(const LayerSlot& layer, const ActiveTransition& take, float opacity) {
    const float progress = progress_of(take);
    if (progress >= 1) return emitter_.emit(layer, {opacity});
    const auto through = [&](Side side) {
      // value() relies on progress_of() giving 1 for kinds that do not animate, so those have
      // returned above.
      return EmitContext{opacity, transition::side(take.transition, side, progress).value()};
    };
    // Under new content the old picture can stay whole. With nothing to cover it, it has to go by
    // itself.
    emitter_.emit(take.outgoing, through(draws_something(layer) ? Side::Covered : Side::Leaving));
    emitter_.emit(layer, through(Side::Incoming));
  }

  const qlm_live::SceneSnapshot& scene_;
  const qlm_live::PublishedOutput& output_;
  std::uint64_t now_;
  FrameSlot& slot_;
  CoverMix cover_;
  Emitter emitter_;
};

}  // namespace

void evaluate(const qlm_live::SceneSnapshot& scene, const qlm_live::PublishedOutput& output,
              std::uint64_t now, FrameSlot& slot) {
  using enum TextDetail;
  for (const TextDetail detail : {Full, SharpShadow, NoShadow, LettersOnly}) {
    Evaluation(scene, output, now, slot, detail).run();
    // Less text detail saves quads but no requests or cues, so another try would not help those.
    if (slot.overflow() != Overflow::Quads) return;
  }
}

}  // namespace qlm_frame
