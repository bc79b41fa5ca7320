/*
 * Draws single frames of a transition played over a sample deck. Each request carries the moment,
 * the transition and the elapsed time, and playing_at turns that time into a progress and a
 * finished flag, so nothing is remembered between requests. The handler builds the scene at that
 * progress and rasterises it through a SlideRenderer. A client animates by asking again with a
 * later time until the answer says it is finished.
 */
#include <fmt/format.h>

#include "core/qlm-base/saturating.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/preview/checks.h"
#include "core/qlm-ffi/dispatch/preview/routes.h"
#include "core/qlm-ffi/dispatch/preview/slide_renderer.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-live/preview/transition_preview.h"
#include "core/qlm-proto/wire.h"

// Must stand ahead of moment_of, whose conversion uses it. A moment without a pair here has no
// wire value, so a new one needs its own line.
template <>
struct qlm_proto::WireEnum<qlm_live::preview::TransitionPreviewMoment> {
  using enum qlm_live::preview::TransitionPreviewMoment;
  static constexpr std::array pairs{
      std::pair{Words, pb::TRANSITION_PREVIEW_MOMENT_WORDS},
      std::pair{Background, pb::TRANSITION_PREVIEW_MOMENT_BACKGROUND},
      std::pair{NextItem, pb::TRANSITION_PREVIEW_MOMENT_NEXT_ITEM},
      std::pair{ClearWords, pb::TRANSITION_PREVIEW_MOMENT_CLEAR_WORDS},
      std::pair{ToBlack, pb::TRANSITION_PREVIEW_MOMENT_TO_BLACK},
      std::pair{Logo, pb::TRANSITION_PREVIEW_MOMENT_LOGO},
  };
};

namespace qlm_ffi {
namespace {

using qlm_domain::Transition;
using qlm_live::preview::TransitionPreviewMoment;

constexpr std::uint64_t before_hold_ns = 300 * qlm_live::millisecond_ns;
constexpr std::uint64_t after_hold_ns = qlm_live::second_ns;

// One click plays: the picture before, the run, the picture after, and back to the picture before.
struct Playing {
  // The defaults describe the picture before the run, which is also what a finished playback
  // returns to.
  float progress = 0;
  bool finished = false;
};

// With an animated transition of 500 ms, 200 ms elapsed gives progress 0, 550 ms gives 250/500 =
// 0.5, 800 ms gives 1, and 1800 ms gives finished with progress back at 0.
Playing playing_at(std::uint64_t elapsed_ns, const Transition& transition) {
  // Returning here also keeps the unsigned subtraction below from wrapping.
  if (elapsed_ns < before_hold_ns) return {};
  const std::uint64_t into_run = elapsed_ns - before_hold_ns;
  // A kind that does not animate has no run, whatever its duration says, and goes straight from
  // the picture before to the picture after. The division below is reached only when `into_run` is
  // less than `run`, so it never divides by zero.
  const std::uint64_t run = qlm_live::animates(transition.kind) ? transition.duration_ns : 0;
  if (into_run < run) return {static_cast<float>(static_cast<double>(into_run) / static_cast<double>(run))};
  // `into_run` is at least `run` by now, so this subtraction cannot wrap either.
  return into_run - run < after_hold_ns ? Playing{.progress = 1} : Playing{.finished = true};
}

TransitionPreviewMoment moment_of(const pb::RenderTransitionPreviewRequest& request) {
  if (const auto moment = qlm_proto::enum_from_wire<TransitionPreviewMoment>(request.moment()))
    return *moment;
  throw CommandError::invalid_arg(fmt::format("RenderTransitionPreview names no moment it can draw ({})",
                                              static_cast<int>(request.moment())));
}

Transition transition_of(const pb::RenderTransitionPreviewRequest& request) {
  if (!request.has_transition())
    throw CommandError::invalid_arg("RenderTransitionPreview carries no transition");
  // Conversion failures are turned into an invalid-argument refusal that names the request.
  try {
    return qlm_proto::from_wire(request.transition());
  } catch (const qlm_proto::ConversionError& error) {
    throw CommandError::invalid_arg(fmt::format("RenderTransitionPreview: {}", error.what()));
  }
}

pb::RenderTransitionPreviewResponse render_transition_preview(
    LiveDispatcher& core, const pb::RenderTransitionPreviewRequest& request) {
  const auto size = checked_size({request.width(), request.height()}, "RenderTransitionPreview");
  const TransitionPreviewMoment moment = moment_of(request);
  const Transition transition = transition_of(request);
  const Playing playing = playing_at(request.elapsed_ns(), transition);
  require_backend(core, "render_preview");

  // These bindings and `sample` live until the handler returns, which covers the builder below: it
  // captures them by reference and runs inside rasterise.
  const auto [from, to_theme] = qlm_store::transition_sample_deck();
  const qlm_live::preview::TransitionSample sample{view_of(from), from.theme, to_theme,
                                                   core.live().engine.snapshot()->load_full()->logo};
  Rasterised picture = SlideRenderer(core, size).rasterise([&](qlm_text::TextLayout& layout) {
    return build_transition(sample, moment, transition, size, playing.progress, layout);
  });

  pb::RenderTransitionPreviewResponse answer;
  answer.set_png(std::move(picture.png));
  answer.set_finished(playing.finished);
  answer.set_complete(picture.complete);
  return answer;
}

}  // namespace

void add_transition_preview_routes(Router& router) { router.add(render_transition_preview); }

}  // namespace qlm_ffi
