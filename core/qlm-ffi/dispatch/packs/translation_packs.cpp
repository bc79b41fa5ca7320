/*
 * Answers the five requests about translation packs. Each handler passes the request's code, if it
 * has one, to the core's translation pack adapter and then reads the adapter's status, so the
 * answer shows the list as it stands after the action. The handlers catch nothing, so an error
 * thrown by the adapter leaves them before a status is read.
 */
#include "core/qlm-ffi/adapters/translation_packs.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/packs/routes.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

// Starts a fetch of the list in the background and answers at once.
pb::CheckTranslationPacksResponse check_translation_packs(LiveDispatcher& core, const pb::CheckTranslationPacksRequest&) {
  core.translation_packs().check();
  return with_status<pb::CheckTranslationPacksResponse>(core.translation_packs().status());
}

// From memory; never fetches.
pb::ListTranslationPacksResponse list_translation_packs(LiveDispatcher& core, const pb::ListTranslationPacksRequest&) {
  return with_status<pb::ListTranslationPacksResponse>(core.translation_packs().status());
}

// Returns while the pack is still Downloading; the outcome reaches the caller through later status
// reads or change events.
pb::InstallTranslationPackResponse install_translation_pack(LiveDispatcher& core,
                                                            const pb::InstallTranslationPackRequest& request) {
  core.translation_packs().install(request.code());
  return with_status<pb::InstallTranslationPackResponse>(core.translation_packs().status());
}

// Nothing to stop is no error.
pb::CancelTranslationPackResponse cancel_translation_pack(LiveDispatcher& core,
                                                          const pb::CancelTranslationPackRequest& request) {
  core.translation_packs().cancel(request.code());
  return with_status<pb::CancelTranslationPackResponse>(core.translation_packs().status());
}

// The removal is finished when this returns, so the status read next already shows the row without
// an installed copy.
pb::RemoveTranslationPackResponse remove_translation_pack(LiveDispatcher& core,
                                                          const pb::RemoveTranslationPackRequest& request) {
  core.translation_packs().remove(request.code());
  return with_status<pb::RemoveTranslationPackResponse>(core.translation_packs().status());
}

}  // namespace

void add_pack_routes(Router& router) {
  router.add(check_translation_packs);
  router.add(list_translation_packs);
  router.add(install_translation_pack);
  router.add(cancel_translation_pack);
  router.add(remove_translation_pack);
}

}  // namespace qlm_ffi
