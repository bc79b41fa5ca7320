/*
 * Turns pictures, shapes, words and sound into quads, resource requests and playback cues in a
 * frame slot. Positions start as fractions of the canvas, and quad_at() maps them to the output.
 * Stills and solids leave a transition to its shader, while videos and glyphs need their own
 * shaders, so their share is worked out here by cutting, moving and fading the quad. Quads are
 * added from back to front, so the order of calls is the order of drawing. The slot's audio flag
 * must be set before anything with sound is emitted.
 */
#include "core/qlm-frame/eval/emitter.h"

#include <algorithm>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-frame/eval/srgb.h"

namespace qlm_frame {
namespace {

using namespace qlm_domain;
using qlm_live::FittedPicture;
using qlm_text::TextQuad;
using LinearColor = std::array<float, 4>;

constexpr LinearColor level_bars_color{0.43663496F, 0.3431935F, 0.9F, 0.9F};
constexpr float level_bar_count = 48;
constexpr std::size_t corner_radius_param = 6;

// The colour is made linear before it is multiplied by alpha, and alpha itself is not converted.
// White at alpha 0.5 gives 0.5 in all four places.
LinearColor premultiplied(const Rgba& color) {
  return {srgb_to_linear(color.r) * color.a, srgb_to_linear(color.g) * color.a,
          srgb_to_linear(color.b) * color.a, color.a};
}

Transform upright(const Rect& rect) { return {.a = rect.w, .d = rect.h, .tx = rect.x, .ty = rect.y}; }

// `part` is given in fractions of `whole`.
Rect part_of(const Rect& whole, const Rect& part) {
  return {whole.x + part.x * whole.w, whole.y + part.y * whole.h, part.w * whole.w, part.h * whole.h};
}

std::optional<transition::Patch> place_text(const TextQuad& quad, const transition::TransitionSide& side) {
  constexpr float texel = 1.0F / qlm_text::atlas_side;
  // Scaling is about the centre of the canvas. At scale 1.04 this is -0.02, so a point at 0.5
  // lands on 0.5 * 1.04 - 0.02 = 0.5 and stays put.
  const float recentre = (1 - side.scale) / 2;
  const transition::Patch patch{
      part_of({recentre + side.offset.x, recentre + side.offset.y, side.scale, side.scale}, quad.rect),
      {quad.texels.x * texel, quad.texels.y * texel, quad.texels.width * texel, quad.texels.height * texel}};
  return side.clip ? transition::cut(patch, *side.clip) : patch;
}

// The output spans 0 to 1 both ways, and a quad that merely touches an edge is off it. The shear
// terms are ignored, so this does not hold for a turned quad.
bool is_on_output(const QlmQuad& upright_quad) {
  const auto [width, b, c, height, x, y] = upright_quad.transform;
  return x < 1 && y < 1 && x + width > 0 && y + height > 0;
}

}  // namespace

Emitter::Emitter(FrameSlot& slot, CanvasAspect canvas, const qlm_live::PublishedOutput& output,
                 std::uint64_t now, TextDetail detail)
    : slot_(slot),
      canvas_(canvas),
      to_output_(map_canvas_to_output(canvas, output.resolution, output.canvas_fit)),
      now_(now),
      detail_(detail) {}

void Emitter::emit(const qlm_live::LayerPicture& picture, const EmitContext& context) {
  emit_content(picture.content, picture.framing, picture.media_kind, context);

  std::span<const qlm_live::LaidOutElement> texts;
  std::span<const qlm_live::PlacedDrawable> drawables;
  if (picture.text) texts = picture.text->elements;
  if (picture.graphics) drawables = picture.graphics->drawables;
  auto drawable = drawables.begin();
  // Merges two lists that must each be in rising element order. Texts 1 and 3 with drawables 0, 1
  // and 2 come out as drawable 0, text 1, drawables 1 and 2, text 3. Within one element the text
  // goes beneath the drawable.
  for (const auto& text : texts) {
    for (; drawable != drawables.end() && drawable->element < text.element; ++drawable)
      emit_drawable(*drawable, context);
    emit_text(*text.text, context);
  }
  for (; drawable != drawables.end(); ++drawable) emit_drawable(*drawable, context);
}

void Emitter::emit_content(const LayerContent& content,
                           const std::optional<qlm_live::MediaFraming>& stated_framing,
                           std::optional<MediaKind> kind, const EmitContext& context) {
  if (const auto* solid = std::get_if<SolidContent>(&content))
    emit_solid(whole_canvas, 0, solid->color, context);
  const auto* file = std::get_if<MediaContent>(&content);
  if (file == nullptr) return;
  if (kind == MediaKind::Audio) {
    slot_.audio_bars = true;
    emit_audio(file->media, file->playback, context);
    return;
  }

  const auto framing = stated_framing.value_or(qlm_live::MediaFraming{});
  const FittedPicture place = qlm_live::fit_picture(whole_canvas, framing.fit, framing.size, canvas_);
  if (kind == MediaKind::Image) {
    // A file of unknown kind also takes the video path below.
    emit_still(file->media, place, context);
  } else {
    emit_video(file->media, place, file->playback, context);
  }
  // The dimming covers the picture's own frame, not the whole canvas, and goes through the same
  // transition as the picture.
  if (framing.dim > 0) emit_solid(place.frame, 0, black.with_alpha(framing.dim), context);
}

void Emitter::emit_drawable(const qlm_live::PlacedDrawable& drawable, const EmitContext& context) {
  qlm_base::match(
      drawable.kind,
      [&](const qlm_live::PlacedRect& rect) { emit_solid(rect.frame, rect.rotation, rect.color, context); },
      [&](const qlm_live::PlacedPicture& still) {
        emit_still(still.media, {still.frame, still.uv}, context);
      },
      [&](const qlm_live::PlacedClip& clip) {
        emit_video(clip.media, {clip.frame, clip.uv}, clip.playback, context);
      });
}

void Emitter::emit_solid(const Rect& frame, float rotation, Rgba color, const EmitContext& context) {
  QlmQuad quad =
      shaded_quad(Transform::from_rect_rotation(frame, rotation), whole_canvas, QLM_SHADER_SOLID, context);
  std::ranges::copy(premultiplied(color), quad.color);
  slot_.add(quad);
}

void Emitter::emit_still(MediaId media, const FittedPicture& place, const EmitContext& context) {
  slot_.request(media.value, QLM_RES_TEXTURE_RGBA8);
  QlmQuad quad = shaded_quad(upright(place.frame), place.uv, QLM_SHADER_TEXTURED_QUAD, context);
  quad.resource = media.value;
  slot_.add(quad);
}

void Emitter::emit_video(MediaId media, const FittedPicture& place, const PlaybackState& playback,
                         const EmitContext& context) {
  slot_.request(media.value, QLM_RES_VIDEO);
  // The visible part is in fractions of the video's frame, so a wipe or push crosses that frame
  // rather than the canvas.
  if (const auto visible = transition::picture(context.side, place.uv)) {
    QlmQuad quad =
        quad_at(upright(part_of(place.frame, visible->rect)), visible->uv,
                context.opacity * context.side.picture_opacity * visible->opacity, QLM_SHADER_NV12_TO_RGBA);
    quad.resource = media.value;
    slot_.add(quad);
  }
  // The cue goes out even when no part of the picture is visible, so playback is still described
  // to the renderer while a push or wipe has the video out of sight.
  emit_cue(media, playback, context);
}

void Emitter::emit_audio(MediaId media, const PlaybackState& playback, const EmitContext& context) {
  // Sound alone has nothing to show, so a silent output needs neither the resource nor a cue. A
  // video still gets its cue, at volume 0.
  if (!slot_.audio || context.muted) return;
  slot_.request(media.value, QLM_RES_AUDIO);
  emit_cue(media, playback, context);
}

void Emitter::emit_cue(MediaId media, const PlaybackState& playback, const EmitContext& context) {
  slot_.add(QlmVideoCue{.resource = media.value,
                        .target_position_ns = playback.target_position(now_),
                        .as_of_ns = now_,
                        .in_point_ns = playback.in_point_ns,
                        .out_point_ns = playback.out_point_ns,
                        .rate = playback.rate,
                        .playing = playback.playing,
                        .looping = playback.looping,
                        .volume = slot_.audio && !context.muted ? playback.volume : 0});
}

void Emitter::emit_text(const qlm_text::LaidOutText& text, const EmitContext& context) {
  for (const auto& page : text.pages)
    slot_.request(page->resource(), QLM_RES_GLYPH_ATLAS_R8, qlm_text::atlas_side);

  const std::span quads = text.quads;
  // The quads lie in one run: those beneath the effects, the shadow passes, the outlines, then the
  // rest. With first 2, 4 passes, 10 glyphs and 10 outlines, the shadow is 2 to 41, the outlines
  // 42 to 51, and the rest starts at 52. The counts must fit the run, since subspan() does not
  // check them.
  const auto [first, passes, outlines] = text.effects;
  const auto shadow = quads.subspan(first, passes * text.glyphs.size());
  const auto outline = quads.subspan(first + shadow.size(), outlines);

  emit_text_quads(quads.first(first), 1, context);
  if (detail_ == TextDetail::Full) emit_text_quads(shadow, 1, context);
  // One pass stands in for the whole blur, with its alpha multiplied by the number of passes: 4
  // passes at 0.1 become one at 0.4.
  if (detail_ == TextDetail::SharpShadow && passes > 0) {
    emit_text_quads(shadow.first(text.glyphs.size()), static_cast<float>(passes), context);
  }
  if (detail_ != TextDetail::LettersOnly) emit_text_quads(outline, 1, context);
  emit_text_quads(quads.subspan(first + shadow.size() + outline.size()), 1, context);
}

void Emitter::emit_text_quads(std::span<const TextQuad> quads, float alpha_gain, const EmitContext& context) {
  // Neighbours nearly always share a colour, and converting one costs more than the rest of a quad.
  Rgba authored{};
  LinearColor linear{};
  for (const TextQuad& source : quads) {
    const auto patch = place_text(source, context.side);
    if (!patch) continue;
    QlmQuad quad = quad_at(upright(patch->rect), patch->uv, context.opacity * context.side.text_opacity,
                           QLM_SHADER_GLYPH);
    // Words outside the output are dropped here, so they take no room from the slot's limited
    // quads.
    if (!is_on_output(quad)) continue;
    // The comparison uses the colour before the gain. That works because the gain is the same for
    // the whole call.
    if (source.color != authored) {
      authored = source.color;
      linear = premultiplied(authored.with_alpha(authored.a * alpha_gain));
    }
    quad.resource = source.atlas;
    quad.params[corner_radius_param] = source.param;
    std::ranges::copy(linear, quad.color);
    slot_.add(quad);
  }
}

void Emitter::emit_logo(const qlm_live::LogoPicture& logo, const EmitContext& context) {
  emit_still(logo.media, qlm_live::fit_picture(whole_canvas, Fit::Cover, logo.size, canvas_), context);
}

void Emitter::emit_level_bars(bool for_operator) {
  QlmQuad quad = quad_at({}, whole_canvas, 1, QLM_SHADER_AUDIO_BARS);
  // This colour is copied as it stands, without going through premultiplied().
  std::ranges::copy(level_bars_color, quad.color);
  quad.params[0] = for_operator ? 1 : 0;
  quad.params[1] = level_bar_count;
  slot_.add(quad);
}

QlmQuad Emitter::quad_at(const Transform& on_canvas, const Rect& uv, float opacity,
                         QlmShaderId shader) const {
  const float across = to_output_.a;
  const float down = to_output_.d;
  // The output mapping has no shear, so joining the two transforms needs one factor for each axis.
  // With a scale of 0.75 and a shift of 0.125 across, canvas 0.5 maps to 0.5 * 0.75 + 0.125 = 0.5.
  return {.transform = {across * on_canvas.a, across * on_canvas.b, down * on_canvas.c, down * on_canvas.d,
                        across * on_canvas.tx + to_output_.tx, down * on_canvas.ty + to_output_.ty},
          .uv = {uv.x, uv.y, uv.w, uv.h},
          .color = {1, 1, 1, 1},
          .opacity = opacity,
          .blend = QLM_BLEND_NORMAL,
          .shader = shader};
}

QlmQuad Emitter::shaded_quad(const Transform& on_canvas, const Rect& uv, QlmShaderId plain,
                             const EmitContext& context) const {
  QlmQuad quad = quad_at(on_canvas, uv, context.opacity * context.side.picture_opacity,
                         context.side.shader.value_or(plain));
  // The transition's parameters fill the same array that glyphs and level bars use for their own
  // values, which is why those are built with quad_at() instead.
  std::ranges::copy(context.side.params, quad.params);
  return quad;
}

}  // namespace qlm_frame
