// The dispatcher's side of the updater: it makes the updater for the open library with the saved
// early-access choice, publishes every status it reports as UpdateStatusChanged, and turns its
// statuses and refusals into the wire's. The dispatcher stops it first, before the events go.
#pragma once

#include <memory>

#include "core/qlm-proto/messages.h"

namespace qlm_update {
class Updater;
struct Status;
struct UpdateSetup;
}  // namespace qlm_update

namespace qlm_ffi {

class LiveDispatcher;

class Updates {
 public:
  Updates(LiveDispatcher& core, qlm_update::UpdateSetup setup);
  ~Updates();

  pb::UpdateStatus configure(pb::UpdateBuild build);
  [[nodiscard]] pb::UpdateStatus get() const;
  // These throw the updater's refusals as the dispatcher's.
  pb::UpdateStatus check();
  pb::UpdateStatus update_now();
  pb::UpdateStatus install_on_quit(bool on);
  pb::UpdateStatus set_early_access(bool on);
  pb::RestartAndInstallResponse restart_and_install(bool at_quit, bool live);

  // Aborts the transfers and joins the updater's threads; nothing is published afterwards.
  void stop();

 private:
  std::unique_ptr<qlm_update::Updater> updater_;
};

[[nodiscard]] pb::UpdateStatus status_pb(const qlm_update::Status& status);

class Router;
// The update request kinds but early access, which is the engine's own.
void add_update_routes(Router& router);

}  // namespace qlm_ffi
