/*
 * Builds one instant of a transition as a scene. It starts from the first slide under the old
 * theme, then lays the new state over the layers or the cover that the moment concerns. A progress
 * of 0 or less gives the scene before, 1 or more the scene after, and in between the transition is
 * attached with a clock to evaluate it at.
 */
#include "core/qlm-live/preview/transition_preview.h"

#include "core/qlm-base/saturating.h"

namespace qlm_live::preview {
namespace {

using Moment = TransitionPreviewMoment;

// Places in the sample's deck; a moment whose slide is absent yields no preview.
constexpr std::size_t before_slide = 0;
constexpr std::size_t next_words_slide = 1;
constexpr std::size_t next_item_slide = 2;

void land(LayerSlot& layer, LayerSlot incoming, const std::optional<Transition>& running) {
  // Copies the outgoing layer into the transition before it is overwritten below. With nothing
  // running, the transition is empty and the change is a cut.
  incoming.transition =
      running.transform([&](const Transition& transition) { return ActiveTransition{layer, transition}; });
  layer = std::move(incoming);
}

void cover(SceneSnapshot& scene, Cover with, const std::optional<Transition>& running) {
  scene.cover = with;
  if (running) scene.cover_transition = CoverTransition{.transition = *running, .to = with};
}

}  // namespace

std::optional<PreviewScene> build_transition(const TransitionSample& sample, Moment moment,
                                             const Transition& transition, Dimensions size, float progress,
                                             qlm_text::TextLayout& layout) {
  auto preview = build(sample.deck, before_slide, sample.before, size, {}, layout);
  if (!preview || progress <= 0) return preview;
  SceneSnapshot& scene = preview->scene;
  // A kind that does not animate counts as finished as soon as progress is above zero.
  const auto running = progress < 1 && animates(transition.kind) ? std::optional(transition) : std::nullopt;
  if (running)
    preview->clock_ns =
        qlm_base::saturating_cast<std::uint64_t>(static_cast<double>(transition.duration_ns) * progress);

  switch (moment) {
    case Moment::Words:
    case Moment::Background:
    case Moment::NextItem: {
      // Background also takes its scene from the third slide, so it needs that slide although only
      // the background layer is used.
      const auto after = build(sample.deck, moment == Moment::Words ? next_words_slide : next_item_slide,
                               sample.after, size, {}, layout);
      if (!after) return std::nullopt;
      const auto take = [&](LayerKind kind) { land(scene.layers[kind], after->scene.layers[kind], running); };
      if (moment != Moment::Words) take(LayerKind::Background);
      if (moment != Moment::Background) take(LayerKind::Slide);
      break;
    }
    case Moment::ClearWords: {
      // The old words fade by their own side; the slot must stay shown for them to be drawn at all.
      LayerSlot cleared;
      cleared.visible = running.has_value();
      // Once the run is over, the slot is hidden and fully transparent.
      cleared.opacity = running ? 1 : 0;
      land(scene.layers[LayerKind::Slide], std::move(cleared), running);
      break;
    }
    case Moment::ToBlack: cover(scene, Cover::Black, running); break;
    case Moment::Logo:
      scene.logo = sample.logo;
      cover(scene, Cover::Logo, running);
      break;
  }
  return preview;
}

}  // namespace qlm_live::preview
