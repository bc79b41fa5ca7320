// A document's undo history, and where its save stands.

#include "core/qlm-ffi/dispatch/documents.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/events/document_wire.h"
#include "core/qlm-store/open/autosave.h"

namespace qlm_ffi {
namespace {

using qlm_store::DocumentKey;

pb::GetUndoStateResponse get_undo_state(LiveDispatcher& core, const pb::GetUndoStateRequest& request) {
  const DocumentKey key = document_key(request, "GetUndoState");
  // The handle on the open documents lasts until the end of this statement. The status is held by
  // value, so the answer is built after the handle is released.
  const qlm_store::DocumentStatus status = open_document(core, *core.open_docs(), key).status();
  pb::GetUndoStateResponse answer;
  set_undo_state(answer, status.undo);
  answer.set_save_state(qlm_proto::to_wire(status.save_state));
  return answer;
}

pb::RetrySaveResponse retry_save(LiveDispatcher& core, const pb::RetrySaveRequest& request) {
  const DocumentKey key = document_key(request, "RetrySave");
  // The save is tried within the request, and its outcome is answered as a state: a save that
  // fails again is a normal answer with Failed in it.
  const qlm_store::SaveState state = core.open_docs()->retry_save_now(key);
  // Only a failed retry wakes the autosaver; the other states are just reported.
  if (state == qlm_store::SaveState::Failed) core.autosaver().nudge();
  pb::RetrySaveResponse answer;
  answer.set_save_state(qlm_proto::to_wire(state));
  return answer;
}

}  // namespace

void add_undo_routes(Router& router) {
  router.add(get_undo_state);
  router.add(retry_save);
}

}  // namespace qlm_ffi
