// Importing, listing and choosing the still that the Logo key shows.
#include <fmt/format.h>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/logo.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store;

pb::ImportLogoResponse import_logo(LiveDispatcher& core, const pb::ImportLogoRequest& request) {
  const std::string& path = request.source_path();
  // A relative path would depend on the directory the process happens to run in. An empty path is
  // refused here too.
  if (!path.starts_with('/')) {
    throw CommandError::invalid_arg(
        fmt::format("`{}` is not an absolute path, and a logo is imported from one", path));
  }
  // The file is prepared before the database handle is taken, so one that cannot be a logo is
  // turned away without touching the store.
  const auto prepared = Logos::prepare(path);
  if (!prepared)
    throw CommandError::invalid_arg(fmt::format("{} cannot be a logo: {}", path, prepared.error().reason));

  // The handle is kept in a local because `logos` is built on `*db` and is still in use while the
  // answer is filled.
  const auto db = core.db();
  Logos logos(core.library(), *db);
  pb::ImportLogoResponse answer;
  *answer.mutable_logo() = logo_to_proto(logos, logos.store(*prepared));
  return answer;
}

pb::ListLogosResponse list_logos(LiveDispatcher& core, const pb::ListLogosRequest&) {
  const auto db = core.db();
  const Logos logos(core.library(), *db);
  pb::ListLogosResponse answer;
  for (const LogoItem& logo : logos.list()) *answer.add_logos() = logo_to_proto(logos, logo);
  return answer;
}

pb::ConfigureLogoResponse configure_logo(LiveDispatcher& core, const pb::ConfigureLogoRequest& request) {
  const qlm_domain::LogoId logo{request.logo()};
  // Loading comes first, so if it throws, the saved setting keeps the earlier choice.
  load_logo(core, logo);
  const auto db = core.db();
  SettingsStore(*db).update([&](Settings& settings) { settings.logo = logo; });
  // An empty id is saved above as having no logo, and then there is nothing to mark as used.
  if (logo) Logos(core.library(), *db).mark_used(logo);
  return {};
}

}  // namespace

void add_logo_routes(Router& router) {
  router.add(import_logo);
  router.add(list_logos);
  router.add(configure_logo);
}

}  // namespace qlm_ffi
