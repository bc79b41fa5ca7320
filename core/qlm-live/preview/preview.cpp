/*
 * Builds self-contained scenes for a made-up output, and reads words and backdrops out of slides
 * and scenes. The scene builders pass a background and a slide picture to assemble, which makes
 * both layers visible and lists the output in the scene's own topology. Text goes through
 * tokens_at, so previews, line measurements and plain texts resolve tokens from the same deck
 * data. The helpers index the deck unchecked; the public functions test the index first.
 */
#include "core/qlm-live/preview/preview.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "core/qlm-live/stage/stage_text.h"

namespace qlm_live::preview {
namespace {

stage::TokenContext tokens_at(const DeckView& deck, std::size_t index) {
  return stage::TokenContext::document({.slides = deck.slides,
                                        .origins = deck.origins,
                                        .index = index,
                                        .attributes = deck.attributes,
                                        .timers = deck.live.timers,
                                        .clock = deck.live.clock,
                                        .now = deck.live.now});
}

TextScene slide_text(const DeckView& deck, std::size_t index, CanvasAspect canvas,
                     qlm_text::TextLayout& layout) {
  const stage::TokenContext tokens = tokens_at(deck, index);
  const auto words = [&](const TextElement& element) {
    return StageText{stage::resolve_token(element, tokens, stage::Reader::Audience)};
  };
  return TextScene::lay_out(text_elements(deck.slides[index].elements), {canvas}, words, layout);
}

// Turns a theme's background into a layer picture. A colour or other content without a file
// returns early, with no framing or media kind.
LayerPicture background_of(const ResolvedTheme& theme, const MediaLookups& media) {
  LayerPicture picture{.content = theme.background};
  MediaContent* file = picture.media();
  if (file == nullptr) return picture;
  picture.framing = MediaFraming{.dim = theme.background_dim};
  picture.media_kind = media.kind_of(file->media);
  // The id and the kind must change together, so that the poster is drawn as an image. Until a
  // poster is ready the picture stays a video under its own id.
  if (picture.media_kind == MediaKind::Video && media.poster_ready(file->media)) {
    file->media = poster_id(file->media);
    picture.media_kind = MediaKind::Image;
  }
  return picture;
}

void show(LayerSlot& layer, LayerPicture picture) {
  // Assigns only the LayerPicture part of the slot; what else the slot holds, such as a
  // transition, is left alone.
  static_cast<LayerPicture&>(layer) = std::move(picture);
  layer.opacity = 1;
  layer.visible = true;
}

PublishedOutput output_of(Dimensions size, OutputKind kind = OutputKind::Preview, ThemeId stage_theme = {}) {
  return {.output = preview_output, .kind = kind, .resolution = size, .stage_theme = stage_theme};
}

PreviewScene assemble(const PublishedOutput& output, CanvasAspect canvas, LayerPicture background,
                      LayerPicture slide) {
  PreviewScene preview{.output = output};
  SceneSnapshot& scene = preview.scene;
  scene.seq = 1;
  scene.canvas = canvas;
  scene.topology = std::make_shared<const OutputTopology>(OutputTopology{1, {{output.output, output}}});
  show(scene.layers[LayerKind::Background], std::move(background));
  show(scene.layers[LayerKind::Slide], std::move(slide));
  return preview;
}

// Reduces a size to its ratio: 3840 by 2160 has the divisor 240 and gives 16 by 9. Both sides must
// not be zero at once, as the divisor would then be zero.
CanvasAspect aspect_of(Dimensions size) {
  const std::uint32_t divisor = std::gcd(size.width, size.height);
  std::uint32_t width = size.width / divisor;
  std::uint32_t height = size.height / divisor;
  // The result has 16 bits a side, so a ratio that is still too large is halved until it fits, at
  // some loss of precision. 65537 by 1 becomes 32768 by 1, where the lower bound keeps the short
  // side from reaching zero.
  while (std::max(width, height) > std::numeric_limits<std::uint16_t>::max()) {
    width = std::max(width / 2, 1U);
    height = std::max(height / 2, 1U);
  }
  return {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
}

template <typename Picture>
bool fills_canvas(const Element& element) {
  // Contain is ruled out even for a full frame, because it may leave bars through which lower
  // elements show.
  const auto* picture = std::get_if<Picture>(&element);
  return picture != nullptr && picture->fit != Fit::Contain && picture->frame.covers_canvas();
}

template <typename List>
void drop_front(List& list, std::size_t count) {
  // The count is capped because a list may be shorter than the elements it goes with, or empty.
  list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size())));
}

}  // namespace

std::optional<PreviewScene> build(const DeckView& deck, std::size_t index, const ResolvedTheme& theme,
                                  Dimensions size, const MediaLookups& media, qlm_text::TextLayout& layout) {
  if (index >= deck.slides.size()) return std::nullopt;
  const ResolvedSlide& slide = deck.slides[index];
  PreviewScene preview =
      assemble(output_of(size), theme.canvas, background_of(theme, media),
               {.content = SlideContent{slide.slide},
                .text = std::make_shared<const TextScene>(slide_text(deck, index, theme.canvas, layout)),
                .graphics = std::make_shared<const SlideGraphics>(
                    SlideGraphics::resolve(slide, theme.canvas).stills(theme.canvas, media.poster_ready))});
  if (slide.audio_cue)
    preview.scene.slide_audio = SlideAudio{.media = *slide.audio_cue, .slide = slide.slide};
  return preview;
}

std::optional<PreviewScene> build_stage(const DeckView& deck, std::size_t index,
                                        const ResolvedTheme& stage_theme, ThemeId stage_theme_id,
                                        Dimensions size, const MediaLookups& media,
                                        qlm_text::TextLayout& layout) {
  if (index >= deck.slides.size()) return std::nullopt;
  const stage::TokenContext tokens = tokens_at(deck, index);
  const auto words = [&](const TextElement& element) { return stage::stage_element_text(element, tokens); };
  // Used twice, so it is copied into assemble and not moved: once for the background layer, once
  // for the stage background of the preview output.
  const LayerPicture background = background_of(stage_theme, media);

  // The slide layer names the slide but carries no text. The words of a stage display come from
  // the theme's stage elements and go into stage_scenes below.
  PreviewScene preview = assemble(output_of(size, OutputKind::Stage, stage_theme_id), stage_theme.canvas,
                                  background, {.content = SlideContent{deck.slides[index].slide}});
  preview.scene.stage_backgrounds[preview_output] = {background.content, background.framing,
                                                     background.media_kind};
  preview.scene.stage_scenes[preview_output] = std::make_shared<const TextScene>(
      TextScene::lay_out(text_elements(stage_theme.stage_elements), {stage_theme.canvas}, words, layout));
  return preview;
}

std::optional<PreviewScene> build_clip_still(MediaId clip, std::uint64_t position_ns, Dimensions size) {
  // Also guards aspect_of, which would divide by zero for a size of 0 by 0.
  if (size.width == 0 || size.height == 0) return std::nullopt;
  // The canvas takes the ratio of the requested size, and the position picks the frame to show.
  const PlacedClip still{.media = clip_still_id(clip), .playback = {.position_ns = position_ns}};
  return assemble(
      output_of(size), aspect_of(size), {},
      {.content = SlideContent{SlideId(1)},
       .graphics = std::make_shared<const SlideGraphics>(SlideGraphics{{PlacedDrawable{.kind = still}}})});
}

std::optional<std::vector<TextLines>> slide_text_lines(const DeckView& deck, std::size_t index,
                                                       const ResolvedTheme& theme,
                                                       qlm_text::LayoutEngine& engine) {
  if (index >= deck.slides.size()) return std::nullopt;
  qlm_text::MeasureLayout measure(engine);
  std::vector<TextLines> all;
  for (const LaidOutElement& laid : slide_text(deck, index, theme.canvas, measure).elements) {
    const float scale = laid.text->scale;
    // The element number is the place among all elements of the slide, not among the texts. A
    // style size of 80 at scale 0.5 is reported as 40.
    all.push_back({laid.line_boxes(engine), laid.element, laid.key.element.style.size * scale, scale});
  }
  return all;
}

std::optional<std::vector<std::string>> document_texts(const DeckView& deck, std::size_t index) {
  if (index >= deck.slides.size()) return std::nullopt;
  const stage::TokenContext tokens = tokens_at(deck, index);
  std::vector<std::string> texts;
  // Elements without text give no entry, so a position in the result is not a position in the
  // slide.
  for (const IndexedText& box : text_elements(deck.slides[index].elements)) {
    texts.push_back(stage::resolve_token(*box.text, tokens, stage::Reader::Audience));
  }
  return texts;
}

std::optional<MediaId> lift_backdrop_clip(ResolvedSlide& slide) {
  // Searches from the top down and stops at the first element that fills the canvas. If that is an
  // image, a video beneath it is hidden and nothing is lifted.
  const auto topmost =
      std::find_if(slide.elements.rbegin(), slide.elements.rend(), [](const Element& element) {
        return fills_canvas<ImageElement>(element) || fills_canvas<VideoElement>(element);
      });
  if (topmost == slide.elements.rend() || !std::holds_alternative<VideoElement>(*topmost))
    return std::nullopt;
  const MediaId clip = std::get<VideoElement>(*topmost).media;
  // The distance to the reverse end counts the clip and all beneath it: with four elements and the
  // clip at index 1, it is 2, and indices 2 and 3 stay.
  const auto lifted = static_cast<std::size_t>(slide.elements.rend() - topmost);

  std::vector<std::uint32_t> sources;
  // The sources are collected while the slide still has its full lists, because both the indices
  // and the loop bound refer to the slide before the cut.
  for (std::size_t kept = lifted; kept < slide.elements.size(); ++kept)
    sources.push_back(slide.source_of(kept));
  slide.element_sources = std::move(sources);
  drop_front(slide.element_steps, lifted);
  drop_front(slide.elements, lifted);
  return clip;
}

LiveBackdrop live_backdrop(const SceneSnapshot& scene) {
  const LayerSlot& layer = scene.layers[LayerKind::Background];
  if (!layer.visible || layer.opacity <= 0) return {};
  if (const auto* solid = std::get_if<SolidContent>(&layer.content)) return {solid->color};
  // A file of unknown kind counts as a picture; only one known to be audio shows nothing.
  if (layer.media() != nullptr && layer.media_kind != MediaKind::Audio) return {layer.media()->media};
  return {};
}

}  // namespace qlm_live::preview
