// Clearing, hiding and covering layers, and the transport of the files on them.
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;

pb::ClearLayerResponse clear_layer(LiveDispatcher& core, const pb::ClearLayerRequest& request) {
  // The wire kind is converted while the command is being built, so a kind that `layer_kind`
  // refuses is not sent.
  applied(core, command::ClearLayer{layer_kind(request.kind())});
  return {};
}

pb::ClearAllResponse clear_all(LiveDispatcher& core, const pb::ClearAllRequest&) {
  applied(core, command::ClearAll{});
  return {};
}

pb::SetLayerVisibilityResponse set_layer_visibility(LiveDispatcher& core,
                                                    const pb::SetLayerVisibilityRequest& request) {
  // The command carries the state that is wanted and is not a toggle, so sending the same request
  // twice asks for the same thing. `freeze`, `blank` and `logo` work this way too.
  applied(core, command::SetLayerVisibility{layer_kind(request.kind()), request.visible()});
  return {};
}

pb::FreezeResponse freeze(LiveDispatcher& core, const pb::FreezeRequest& request) {
  applied(core, command::Freeze{request.frozen()});
  return {};
}

pb::BlankResponse blank(LiveDispatcher& core, const pb::BlankRequest& request) {
  applied(core, command::Blank{request.blanked()});
  return {};
}

pb::LogoResponse logo(LiveDispatcher& core, const pb::LogoRequest& request) {
  applied(core, command::Logo{request.logo_shown()});
  return {};
}

// The action is chosen by which field was set and not by its value, so `playing` set to false
// gives `Play{false}`, and `seek_to_ns` set to 0 gives `SeekTo{0}`.
TransportAction transport_action(const pb::MediaTransportRequest& request) {
  using Request = pb::MediaTransportRequest;
  switch (request.action_case()) {
    case Request::kPlaying: return Play{request.playing()};
    case Request::kSeekToNs: return SeekTo{request.seek_to_ns()};
    case Request::kSeekByNs: return SeekBy{request.seek_by_ns()};
    case Request::kSeekToRemainingNs: return SeekToRemaining{request.seek_to_remaining_ns()};
    // This case is listed in place of a `default`, so a compiler that warns about unhandled enum
    // values can point out an action added later.
    case Request::ACTION_NOT_SET: break;
  }
  throw CommandError::invalid_arg(
      "MediaTransport needs one action: playing, seek_to_ns, seek_by_ns or seek_to_remaining_ns");
}

pb::MediaTransportResponse media_transport(LiveDispatcher& core, const pb::MediaTransportRequest& request) {
  // With `slide_audio` set, the request's own layer is not read, so it may be left unspecified.
  const LayerKind layer = request.slide_audio() ? LayerKind::Slide : layer_kind(request.layer());
  // A request with no action throws here, before the live thread is asked for anything.
  const command::MediaTransport order{transport_action(request), layer, request.slide_audio()};
  // The playback in the answer comes from the live thread's reply to this order, which is why the
  // handler uses `ask_live` and not `applied`.
  pb::MediaTransportResponse answer;
  *answer.mutable_playback() = qlm_proto::to_wire(ask_live<reply::Playback>(core, order).playback);
  return answer;
}

}  // namespace

void add_layer_routes(Router& router) {
  router.add(clear_layer);
  router.add(clear_all);
  router.add(set_layer_visibility);
  router.add(freeze);
  router.add(blank);
  router.add(logo);
  router.add(media_transport);
}

}  // namespace qlm_ffi
