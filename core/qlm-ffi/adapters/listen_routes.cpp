// The Listen requests. Each answers where Listen stands; only keeping the operator's choice can fail.
#include "core/qlm-ffi/adapters/listen_routes.h"

#include "core/qlm-ffi/adapters/listen.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

// Keeps the operator's choice for the next start; the listener has it already.
void save_listen(LiveDispatcher& core, const pb::SetListenRequest& request) {
  // The handle keeps the index locked until the function returns, so the three keys are written
  // under one hold of the lock.
  const auto db = core.db();
  qlm_store::SettingsStore store(*db);
  // Overrides are kept as text: the switch as the word true or false, and the channel below in
  // decimal digits.
  store.set_override("listen.enabled", request.enabled() ? "true" : "false");
  store.set_override("listen.input_id", request.input_id());
  store.set_override("listen.channel", std::to_string(request.channel()));
}

pb::ListAudioInputsResponse list_audio_inputs(LiveDispatcher& core, const pb::ListAudioInputsRequest&) {
  return core.listen().list_audio_inputs();
}

pb::SetListenResponse set_listen(LiveDispatcher& core, const pb::SetListenRequest& request) {
  // The listener is told before anything is written. If the write throws, the caller gets the
  // error instead of this answer, while the listener goes on with the new choice.
  pb::SetListenResponse answer;
  *answer.mutable_status() = core.listen().set_listen(request);
  save_listen(core, request);
  return answer;
}

pb::GetListenStatusResponse get_listen_status(LiveDispatcher& core, const pb::GetListenStatusRequest&) {
  return core.listen().get_listen_status();
}

pb::DownloadListenModelsResponse download_listen_models(LiveDispatcher& core,
                                                        const pb::DownloadListenModelsRequest&) {
  // The response type is spelled out because the argument is a bare ListenStatus, from which it
  // cannot be deduced.
  return with_status<pb::DownloadListenModelsResponse>(core.listen().download_listen_models());
}

pb::CancelListenDownloadResponse cancel_listen_download(LiveDispatcher& core,
                                                        const pb::CancelListenDownloadRequest&) {
  return with_status<pb::CancelListenDownloadResponse>(core.listen().cancel_listen_download());
}

pb::ImportListenModelsResponse import_listen_models(LiveDispatcher& core, const pb::ImportListenModelsRequest& request) {
  // The folder goes on exactly as the request gave it, and the answer carries the status that the
  // import call returns.
  return with_status<pb::ImportListenModelsResponse>(core.listen().import_listen_models(request.folder()));
}

pb::RemoveListenModelsResponse remove_listen_models(LiveDispatcher& core, const pb::RemoveListenModelsRequest&) {
  return with_status<pb::RemoveListenModelsResponse>(core.listen().remove_listen_models());
}

}  // namespace

// The handlers are local to this file, so a new Listen request must be added here to be reachable.
// No name or number goes with a handler: the request and response types in its signature are all
// that tell it apart.
void add_listen_routes(Router& router) {
  router.add(list_audio_inputs);
  router.add(set_listen);
  router.add(get_listen_status);
  router.add(download_listen_models);
  router.add(cancel_listen_download);
  router.add(import_listen_models);
  router.add(remove_listen_models);
}

}  // namespace qlm_ffi
