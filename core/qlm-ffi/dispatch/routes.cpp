/*
 * Fills one router by passing it through the registration function of each handler family, then
 * adds the kinds that are refused with a reason of their own. Callers all get the same finished
 * table.
 */
#include "core/qlm-ffi/dispatch/library/routes.h"

#include "core/qlm-ffi/adapters/listen_routes.h"
#include "core/qlm-ffi/adapters/updates/updates.h"

#include "core/qlm-ffi/dispatch/collections/collections.h"
#include "core/qlm-ffi/dispatch/demo/demo.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/engine_requests.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/media/routes.h"
#include "core/qlm-ffi/dispatch/packs/routes.h"
#include "core/qlm-ffi/dispatch/preview/routes.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

// Declared so that the schema is stable, and not planned for this release.
void add_deferred_routes(Router& router) {
  using Request = pb::Request;
  // defer inserts a route just as add does, so a kind that gains a real handler must leave this
  // list, or the kind is inserted twice.
  for (const auto kind :
       {Request::kRotateAngle, Request::kRethemePlaylist, Request::kListTemplates, Request::kNewFromTemplate,
        Request::kSaveAsTemplate, Request::kFindRelinkCandidates, Request::kRelinkFromFolder}) {
    router.defer(kind, "the editor and library land it in Phase 4");
  }
  for (const auto kind : {Request::kStartImport, Request::kGetImportReport,
                          Request::kDetectImportSources}) {
    router.defer(kind, "the importers land it in Phase 5");
  }
}

Router make_routes() {
  Router router;
  add_engine_routes(router);
  add_library_routes(router);
  add_editing_routes(router);
  add_live_routes(router);
  add_preview_routes(router);
  add_media_routes(router);
  add_collection_routes(router);
  add_pack_routes(router);
  add_update_routes(router);
  add_demo_routes(router);
  add_listen_routes(router);
  add_deferred_routes(router);
  return router;
}

}  // namespace

const Router& routes() {
  // A local static is built once, even when several threads make the first call together, and the
  // table is const from then on.
  static const Router router = make_routes();
  return router;
}

}  // namespace qlm_ffi
