/*
 * Turns live state into laid-out text and placed graphics. A rebuild drops layouts made in
 * outdated fonts, then builds the stage displays, then each layer. Every new scene is built
 * against the one kept from the last rebuild, from which it takes unchanged layouts and running
 * clips. The state's pointers and maps are replaced only where the content differs, and that
 * difference is what the returned flag reports.
 */
#include "core/qlm-live/layout/layout_deps.h"

#include <algorithm>
#include <utility>

#include "core/qlm-live/cue/take.h"
#include "core/qlm-live/stage/stage_text.h"

namespace qlm_live {
namespace {

// The first clip of this media that is playing. A paused one does not count, so resuming it takes
// the playhead that the caller has just set.
const PlacedClip* playing_clip(const SlideGraphics* graphics, MediaId media) {
  if (graphics == nullptr) return nullptr;
  for (const PlacedDrawable& drawable : graphics->drawables) {
    const auto* clip = std::get_if<PlacedClip>(&drawable.kind);
    if (clip != nullptr && clip->media == media && clip->playback.playing) return clip;
  }
  return nullptr;
}

// A clip starts now, unless the layer was playing it already.
SlideGraphics with_playheads(SlideGraphics graphics, const SlideGraphics* previous, std::uint64_t now) {
  for (PlacedDrawable& drawable : graphics.drawables) {
    auto* clip = std::get_if<PlacedClip>(&drawable.kind);
    if (clip == nullptr || !clip->playback.playing) continue;
    clip->playback.as_of_ns = now;
    // Position and reading time are a pair and are copied together. Were the time set to `now` on
    // each rebuild, a running clip would jump, and its graphics would compare as changed every
    // time.
    if (const PlacedClip* running = playing_clip(previous, clip->media)) {
      clip->playback.position_ns = running->playback.position_ns;
      clip->playback.as_of_ns = running->playback.as_of_ns;
    }
  }
  return graphics;
}

// Only the slide that a runner has landed on is revealed in steps.
std::uint32_t steps_shown(const LayerSlot& slot, const CueRunner* runner) {
  // A slot that is not cued, or that shows another slide than its runner is on, is shown whole.
  const bool is_stepped =
      slot.is_cued() && runner != nullptr && runner->slide() != nullptr && slot.shows(runner->slide()->slide);
  return is_stepped ? runner->build_step() : CueRunner::all_steps;
}

// A scene or its graphics without the parts whose step has not come.
template <typename Whole, typename Part>
std::shared_ptr<const Whole> revealed(const std::shared_ptr<const Whole>& whole,
                                      std::vector<Part> Whole::* parts, const ResolvedSlide& slide,
                                      std::uint32_t shown) {
  // With steps {0, 1, 2} and `shown` at 1, element 2 is hidden. An element with an index past the
  // end of the list has no step and is always shown.
  const auto is_hidden = [&](const Part& part) {
    return part.element < slide.element_steps.size() && slide.element_steps[part.element] > shown;
  };
  // With nothing to hide, the whole scene itself is shared, so no copy is made.
  if (std::ranges::none_of((*whole).*parts, is_hidden)) return whole;
  Whole partial = *whole;
  std::erase_if(partial.*parts, is_hidden);
  return std::make_shared<const Whole>(std::move(partial));
}

// True when it differs from what was there.
template <typename T>
bool install(std::shared_ptr<const T>& installed, std::shared_ptr<const T> rebuilt) {
  // On equal content the old pointer stays, so that holders of it see no change.
  if (same_content(installed, rebuilt)) return false;
  installed = std::move(rebuilt);
  return true;
}

StageBackground stage_background(const StageTheme& theme, const StageBackground* previous,
                                 std::uint64_t now) {
  const auto* file = std::get_if<MediaContent>(&theme.resolved->background);
  if (file == nullptr) return {theme.resolved->background};

  MediaContent content{file->media, cue::playback_from_start(theme.background_media_kind, 0, now)};
  // Both the kind and the file must match for a background to run on. Only its content is carried
  // over: the dimming still comes from the theme as it is now.
  if (previous != nullptr && previous->media_kind == theme.background_media_kind) {
    const auto* running = std::get_if<MediaContent>(&previous->content);
    if (running != nullptr && running->media == file->media) content = *running;
  }
  return {content, MediaFraming{.dim = theme.resolved->background_dim}, theme.background_media_kind};
}

std::vector<TextElement> stage_elements(const LiveState& state, const ResolvedTheme& theme,
                                        const stage::TokenContext& tokens) {
  const LayerSlot& words = state.layers[LayerKind::Slide];
  // Both conditions count: an empty layer that still has an origin keeps the theme's regular
  // elements.
  const bool idle = !words.origin && words.is_empty();
  return stage::with_stage_message(
      stage::tinted_for_video(idle ? theme.stage_idle_elements : theme.stage_elements, tokens),
      state.stage_message);
}

}  // namespace

LayoutDeps::LayoutDeps(std::shared_ptr<const qlm_text::FontDb> fonts, std::shared_ptr<AtlasPages> pages)
    : fonts_(std::move(fonts)), engine_(fonts_), pages_(std::move(pages)) {}

bool LayoutDeps::rebuild(LiveState& state, const Runners& runners, std::span<const Output> outputs,
                         std::uint64_t now) {
  // Must come before any layout. The fonts are no part of an element's key, so a layout in old
  // fonts would otherwise be found again and reused.
  forget_layouts_in_old_fonts();
  const auto tokens = stage::TokenContext::live(state, runners.service, wall_clock_, now);
  bool changed = rebuild_stages(state, outputs, tokens);
  // `|=` rebuilds each layer even when something has changed already; `||` would skip the rest.
  for (const LayerKind layer : all_layer_kinds) changed |= rebuild_layer(state, layer, runners, tokens);
  return changed;
}

qlm_text::LaidOutText LayoutDeps::lay_out(const qlm_text::TextInput& input, const AutoFit& autofit) {
  qlm_text::LaidOutText text = qlm_text::AtlasLayout(engine_, atlas_).lay_out(input, autofit);
  // Pages are published before the text is returned, and so before any scene that draws from them
  // is installed.
  for (const qlm_text::SharedPage& page : text.pages) pages_->publish(page);
  return text;
}

// A box that was drawn in a substitute gets its own font as soon as that is loaded.
void LayoutDeps::forget_layouts_in_old_fonts() {
  auto faces = fonts_->active();
  // Compared by pointer. Holding on to the old set keeps its address from being reused by a new
  // one.
  if (faces == faces_in_use_) return;
  faces_in_use_ = std::move(faces);
  // Only the words are dropped. The graphics stay, since they hold the playheads of running clips.
  for (auto& [layer, slide] : slides_) slide.text.reset();
  stages_.clear();
}

bool LayoutDeps::rebuild_layer(LiveState& state, LayerKind layer, const Runners& runners,
                               const stage::TokenContext& tokens) {
  LayerSlot& slot = state.layers[layer];
  if (!slot.slide) {
    // Forgetting the slide also forgets its playheads, so a clip that is put here later starts
    // afresh.
    slides_.erase(layer);
    return false;
  }

  const ResolvedSlide& slide = *slot.slide;
  const auto words_of = [&](const TextElement& box) {
    return StageText{stage::resolve_token(box, tokens, stage::Reader::Audience)};
  };
  WholeSlide& whole = slides_[layer];
  // The old scene is still alive while the new one is laid out against it; the assignment releases
  // it afterwards.
  whole.text = std::make_shared<const TextScene>(
      TextScene::lay_out(text_elements(slide.elements), {state.canvas}, words_of, *this, whole.text.get()));
  whole.graphics = std::make_shared<const SlideGraphics>(
      with_playheads(SlideGraphics::resolve(slide, state.canvas), whole.graphics.get(), tokens.now));

  const std::uint32_t shown = steps_shown(slot, runners.on_layer(layer));
  // Two separate statements, so that the graphics are installed even when the words have changed.
  const bool new_words = install(slot.text, revealed(whole.text, &TextScene::elements, slide, shown));
  const bool new_graphics =
      install(slot.graphics, revealed(whole.graphics, &SlideGraphics::drawables, slide, shown));
  return new_words || new_graphics;
}

bool LayoutDeps::rebuild_stages(LiveState& state, std::span<const Output> outputs,
                                const stage::TokenContext& tokens) {
  const auto words_of = [&](const TextElement& box) { return stage::stage_element_text(box, tokens); };
  StageScenes scenes;
  StageBackgrounds backgrounds;
  for (const Output& output : outputs) {
    const auto loaded = stage_themes_.find(stage_theme_or_default(output.routing.stage_theme));
    // An output that is skipped here gets no entry. As both maps are built from nothing, its
    // earlier scene and background disappear with the swap below.
    if (output.kind != OutputKind::Stage || loaded == stage_themes_.end()) continue;
    const auto& [theme_id, theme] = *loaded;

    const auto previous = state.stage_backgrounds.find(output.id);
    backgrounds[output.id] = stage_background(
        theme, previous == state.stage_backgrounds.end() ? nullptr : &previous->second, tokens.now);
    const std::vector<TextElement> boxes = stage_elements(state, *theme.resolved, tokens);
    // For a new output `stages_` yields a null scene, and every box is laid out.
    scenes[output.id] = std::make_shared<const TextScene>(TextScene::lay_out(
        text_elements(boxes), {theme.resolved->canvas, theme_id}, words_of, *this, stages_[output.id].get()));
  }

  // Copied before `scenes` is moved from, and also when nothing looks different, so that the next
  // rebuild finds these layouts.
  stages_ = scenes;
  if (same_scenes(scenes, state.stage_scenes) && backgrounds == state.stage_backgrounds) return false;
  state.stage_scenes = std::move(scenes);
  state.stage_backgrounds = std::move(backgrounds);
  return true;
}

}  // namespace qlm_live
