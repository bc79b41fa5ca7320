/*
 * Captures what an output shows as a PNG. capture_live_frame takes the engine's published
 * snapshot, finds the output in its topology, swaps in the requested size, settles the clock time
 * to draw at, and hands all three to the preview registry. The route handler is a thin caller that
 * does not ask to wait for transitions; other callers may, and then the time is moved ahead or the
 * calling thread sleeps.
 */
#include "core/qlm-ffi/dispatch/preview/live_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <thread>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-frame/eval/evaluate.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/preview/checks.h"
#include "core/qlm-ffi/dispatch/preview/routes.h"
#include "core/qlm-ffi/dispatch/preview/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/errors.h"

namespace qlm_ffi {
namespace {

using qlm_base::saturating_add;
using qlm_domain::OutputId;
using qlm_live::PublishedOutput;
using qlm_live::SceneSnapshot;

constexpr std::string_view label = "RenderLiveFrame";
constexpr std::uint64_t longest_wait_ns = 3 * qlm_live::second_ns;

// The latest end among the cover's transition and those of the layers, or 0 when there are none,
// which callers read as nothing to wait for. The saturating sum keeps a huge duration from
// wrapping round to an early time.
std::uint64_t transitions_end_ns(const SceneSnapshot& scene) {
  const auto end_of = [](const auto& change) {
    return change ? saturating_add(change->started_ns, change->transition.duration_ns) : 0;
  };
  std::uint64_t end = end_of(scene.cover_transition);
  for (const qlm_live::LayerSlot& layer : scene.layers) end = std::max(end, end_of(layer.transition));
  return end;
}

// Whether the scene, drawn for this output at `at`, shows a video.
bool shows_video(const SceneSnapshot& scene, const PublishedOutput& output, std::uint64_t at) {
  // Evaluates the scene without drawing it, only to see which resources the frame asks for.
  qlm_frame::FrameSlot slot;
  qlm_frame::evaluate(scene, output, at, slot);
  const QlmFrame frame = slot.frame(output.output.value, scene.seq, at);
  return std::ranges::any_of(std::span(frame.resources, frame.resource_count),
                             [](const QlmResourceReq& wanted) { return wanted.kind == QLM_RES_VIDEO; });
}

// Looks at the newest snapshot again after each sleep, because a change made meanwhile may have
// started another transition. The deadline is fixed before the loop, so a steady run of
// transitions cannot hold the caller beyond it.
void await_transitions(LiveDispatcher& core) {
  const std::uint64_t deadline = saturating_add(qlm_base::now_ns(), longest_wait_ns);
  while (true) {
    const std::uint64_t until =
        std::min(transitions_end_ns(*core.live().engine.snapshot()->load_full()), deadline);
    if (qlm_base::now_ns() >= until) return;
    std::this_thread::sleep_until(qlm_base::steady_time_of(until));
  }
}

// Chooses by the lowest slot, not by the order of the map.
PublishedOutput first_audience_output(const qlm_live::PublishedOutputs& outputs) {
  const PublishedOutput* first = nullptr;
  for (const auto& [id, output] : outputs) {
    if (output.kind == qlm_domain::OutputKind::Audience && (first == nullptr || output.slot < first->slot))
      first = &output;
  }
  if (first == nullptr) throw CommandError::not_found("an audience output: none is configured");
  return *first;
}

// Returns a copy, so the caller can change its resolution without touching the published topology.
PublishedOutput output_to_capture(const qlm_live::PublishedOutputs& outputs, OutputId id) {
  if (!id) return first_audience_output(outputs);
  if (const auto found = outputs.find(id); found != outputs.end()) return found->second;
  throw CommandError::not_found(
      fmt::format("output {} is not in the published topology, so it is showing nothing", id.value));
}

pb::RenderLiveFrameResponse render_live_frame(LiveDispatcher& core,
                                              const pb::RenderLiveFrameRequest& request) {
  const auto size = checked_size({request.width(), request.height()}, label);
  // capture_live_frame would take the null id as a wish for the first audience output, so a
  // request that names it is refused here.
  if (request.output() == 0) {
    throw CommandError::invalid_arg("RenderLiveFrame names output 0, which is the null id and names nothing");
  }
  CapturedFrame captured = capture_live_frame(core, {OutputId(request.output()), size});
  pb::RenderLiveFrameResponse answer;
  answer.set_png(std::move(captured.png));
  answer.set_seq(captured.seq);
  return answer;
}

}  // namespace

CapturedFrame capture_live_frame(LiveDispatcher& core, const FrameCapture& capture) {
  // Repeated for callers that do not come through the route.
  checked_size(capture.size, label);
  require_backend(core, "render_live_frame");

  auto scene = core.live().engine.snapshot()->load_full();
  PublishedOutput output = output_to_capture(scene->topology->outputs, capture.output);
  // The registry draws at the output's resolution, so this is how the requested size takes effect.
  output.resolution = capture.size;
  std::uint64_t at = qlm_base::now_ns();
  if (capture.wait_for_transitions) {
    // A transition with 0.5 s left gives now + 0.5 s, and one with 5 s left is cut to now + 3 s.
    // If nothing is running, `end` is not after `at`, neither branch is taken, and the scene is
    // drawn as of now.
    const std::uint64_t end = std::min(transitions_end_ns(*scene), saturating_add(at, longest_wait_ns));
    // Asks about the moment to be drawn, not the present one, since a transition can bring a video
    // in or take it away by then.
    if (end > at && !shows_video(*scene, output, end)) {
      // Without a video, only the transitions move this scene's pixels, and the scene says where
      // they will have got to.
      at = end;
    } else if (end > at) {
      // The scene may have been replaced during the sleep, so snapshot, output, size and time are
      // all taken afresh. If the output has gone by then, the lookup throws not-found.
      await_transitions(core);
      scene = core.live().engine.snapshot()->load_full();
      output = output_to_capture(scene->topology->outputs, capture.output);
      output.resolution = capture.size;
      at = qlm_base::now_ns();
    }
  }
  try {
    // The number comes from the very snapshot that was drawn, and the id is the output actually
    // chosen, even when the caller passed the null id.
    return {core.previews().registry->rasterise({*scene, output, at}), scene->seq, output.output, capture.size,
            output.kind};
  } catch (const RasteriseError& error) {
    throw QlmError(ErrorKind::internal, fmt::format("render_live_frame: {}", error.what()));
  }
}

void add_live_frame_routes(Router& router) { router.add(render_live_frame); }

}  // namespace qlm_ffi
