/*
 * Answers the update requests by passing each to the dispatcher's updater and wrapping the status
 * it returns in the response. Refusals are thrown below this layer and pass through the handlers
 * untouched. Two handlers do more: the restart also reports whether an output is live, and the
 * early-access choice is written to the settings before the updater hears of it.
 */
#include <fmt/core.h>

#include "core/qlm-ffi/adapters/updates/updates.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

pb::ConfigureUpdatesResponse configure_updates(LiveDispatcher& core,
                                               const pb::ConfigureUpdatesRequest& request) {
  return with_status<pb::ConfigureUpdatesResponse>(core.updates().configure(request.build()));
}

pb::GetUpdateStatusResponse get_update_status(LiveDispatcher& core, const pb::GetUpdateStatusRequest&) {
  return with_status<pb::GetUpdateStatusResponse>(core.updates().get());
}

// The check runs in the background; the answer shows it under way.
pb::CheckForUpdatesResponse check_for_updates(LiveDispatcher& core, const pb::CheckForUpdatesRequest&) {
  return with_status<pb::CheckForUpdatesResponse>(core.updates().check());
}

pb::UpdateNowResponse update_now(LiveDispatcher& core, const pb::UpdateNowRequest&) {
  return with_status<pb::UpdateNowResponse>(core.updates().update_now());
}

pb::InstallUpdateOnQuitResponse install_update_on_quit(LiveDispatcher& core,
                                                       const pb::InstallUpdateOnQuitRequest& request) {
  return with_status<pb::InstallUpdateOnQuitResponse>(core.updates().install_on_quit(request.on()));
}

pb::RestartAndInstallResponse restart_and_install(LiveDispatcher& core,
                                                  const pb::RestartAndInstallRequest& request) {
  // Whether an output is live is read afresh for each request. It matters only when `at_quit` is
  // false; an install at quit goes ahead during a live output.
  return core.updates().restart_and_install(request.at_quit(), core.live().on_air->live());
}

// Saved first, so that the updater is left alone when the settings cannot be written.
pb::SetEarlyAccessResponse set_early_access(LiveDispatcher& core, const pb::SetEarlyAccessRequest& request) {
  try {
    // The callback changes a single field, so the other settings are written back as they were
    // read.
    qlm_store::SettingsStore(*core.db()).update([&](qlm_store::Settings& settings) {
      settings.updates.early_access = request.on();
    });
  } catch (const qlm_base::Error& error) {
    // A storage failure reaches the client as an io error that keeps the store's own text, and the
    // updater call below is skipped.
    throw QlmError(ErrorKind::io, fmt::format("the settings could not be used: {}", error.what()));
  }
  return with_status<pb::SetEarlyAccessResponse>(core.updates().set_early_access(request.on()));
}

}  // namespace

// Each handler's signature names the request it answers and the response it gives, so a new
// request kind needs a handler above and a line here.
void add_update_routes(Router& router) {
  router.add(configure_updates);
  router.add(get_update_status);
  router.add(check_for_updates);
  router.add(update_now);
  router.add(install_update_on_quit);
  router.add(restart_and_install);
  router.add(set_early_access);
}

}  // namespace qlm_ffi
