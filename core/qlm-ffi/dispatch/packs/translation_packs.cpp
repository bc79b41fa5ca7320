#include "core/qlm-ffi/adapters/translation_packs.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/packs/routes.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

// Starts a fetch of the list in the background and answers at once.
pb::CheckTranslationPacksResponse check_translation_packs(LiveDispatcher& core, const pb::CheckTranslationPacksRequest&) {
  core.translation_packs().check();
  pb::CheckTranslationPacksResponse answer;
  *answer.mutable_status() = core.translation_packs().status();
  return answer;
}

// From memory; never fetches.
pb::ListTranslationPacksResponse list_translation_packs(LiveDispatcher& core, const pb::ListTranslationPacksRequest&) {
  pb::ListTranslationPacksResponse answer;
  *answer.mutable_status() = core.translation_packs().status();
  return answer;
}

pb::InstallTranslationPackResponse install_translation_pack(LiveDispatcher& core,
                                                            const pb::InstallTranslationPackRequest& request) {
  core.translation_packs().install(request.code());
  pb::InstallTranslationPackResponse answer;
  *answer.mutable_status() = core.translation_packs().status();
  return answer;
}

// Nothing to stop is no error.
pb::CancelTranslationPackResponse cancel_translation_pack(LiveDispatcher& core,
                                                          const pb::CancelTranslationPackRequest& request) {
  core.translation_packs().cancel(request.code());
  pb::CancelTranslationPackResponse answer;
  *answer.mutable_status() = core.translation_packs().status();
  return answer;
}

pb::RemoveTranslationPackResponse remove_translation_pack(LiveDispatcher& core,
                                                          const pb::RemoveTranslationPackRequest& request) {
  core.translation_packs().remove(request.code());
  pb::RemoveTranslationPackResponse answer;
  *answer.mutable_status() = core.translation_packs().status();
  return answer;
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
