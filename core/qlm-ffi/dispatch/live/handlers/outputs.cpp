// Outputs and screens. The live engine owns them, and what it reports of them is saved in the background.
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/handover.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/events/live_events.h"
#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;
using qlm_proto::from_wire;
using qlm_proto::to_wire;

pb::ListOutputsResponse list_outputs(LiveDispatcher& core, const pb::ListOutputsRequest&) {
  // The list is asked of the live engine and waited for, and is not read from the published
  // snapshot.
  const auto listed = ask_live<reply::Outputs>(core, command::ListOutputs{});
  pb::ListOutputsResponse answer;
  for (const Output& output : listed.outputs) *answer.add_outputs() = to_wire(output);
  return answer;
}

pb::ListScreensResponse list_screens(LiveDispatcher& core, const pb::ListScreensRequest&) {
  const auto listed = ask_live<reply::Screens>(core, command::ListScreens{});
  pb::ListScreensResponse answer;
  for (const ScreenIdentity& screen : listed.screens) *answer.add_screens() = to_wire(screen);
  if (listed.stand_in) *answer.mutable_stand_in() = stand_in_pb(*listed.stand_in);
  return answer;
}

pb::IdentifyScreensResponse identify_screens(LiveDispatcher& core, const pb::IdentifyScreensRequest&) {
  call_live(core, command::IdentifyScreens{});
  return {};
}

pb::ConfigureOutputResponse configure_output(LiveDispatcher& core,
                                             const pb::ConfigureOutputRequest& request) {
  // The whole request is converted before a theme or a command goes out, so a value that is
  // refused here leaves the live engine as it was. A missing screen is not refused: it goes on as
  // `nullopt`. These are complete settings and not a set of changes, so a client has to send the
  // fields it wants kept as well.
  const OutputSettings settings{
      .screen = request.has_screen() ? std::optional(from_wire(request.screen())) : std::nullopt,
      .kind = required_enum<OutputKind>(request.kind(), "an output kind"),
      .canvas_fit = required_enum<CanvasFit>(request.canvas_fit(), "a canvas fit"),
      .audio = request.audio(),
      .stage_theme = ThemeId{request.stage_theme()}};
  // The theme goes first, so that the display is drawn from its first frame, even if the answer is late.
  if (settings.kind == OutputKind::Stage)
    push_stage_theme(core, stage_theme_or_default(settings.stage_theme));

  // The request's id is passed on without the `named_id` check that the next two handlers make.
  // The id used from here on is the one the engine replies with.
  const OutputId output =
      ask_live<reply::Configured>(core, command::ConfigureOutput{OutputId{request.output()}, settings})
          .output;
  auto answer = touching<pb::ConfigureOutputResponse>(output);
  answer.set_output(output.value);
  return answer;
}

pb::SetOutputRoutingResponse set_output_routing(LiveDispatcher& core,
                                                const pb::SetOutputRoutingRequest& request) {
  const auto output = named_id<OutputId>(request.output());
  // The request carries bare layers, while the conversion works on a whole `OutputRouting`
  // message. One is filled just for that, and only its layers are taken back out.
  pb::OutputRouting routing;
  routing.set_layers(request.layers());
  // `applied` throws when the command fails, so the answer that names the output is built only
  // after it has gone through.
  applied(core, command::SetOutputRouting{output, from_wire(routing).layers});
  return touching<pb::SetOutputRoutingResponse>(output);
}

pb::RemoveOutputResponse remove_output(LiveDispatcher& core, const pb::RemoveOutputRequest& request) {
  const auto output = named_id<OutputId>(request.output());
  applied(core, command::RemoveOutput{output});
  return touching<pb::RemoveOutputResponse>(output);
}

}  // namespace

void add_output_routes(Router& router) {
  router.add(list_outputs);
  router.add(list_screens);
  router.add(identify_screens);
  router.add(configure_output);
  router.add(set_output_routing);
  router.add(remove_output);
}

}  // namespace qlm_ffi
