/*
 * Wraps the updater for the dispatcher and translates in both directions: wire builds go in, and
 * statuses and refusals come out as wire messages and command errors. Status leaves by two paths,
 * as the answer to a call and as an event from the updater's callback, and both go through
 * `status_pb`, so they agree. The updater exists from construction until `stop`; the calls in
 * between dereference it without a check, so none may come after `stop`.
 */
#include "core/qlm-ffi/adapters/updates/updates.h"

#include "core/qlm-base/log.h"
#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/settings/settings_store.h"
#include "core/qlm-update/updater.h"

namespace qlm_ffi {
namespace {

using qlm_update::Build;
namespace state = qlm_update::state;

Build build_of(pb::UpdateBuild build) {
  switch (build) {
    case pb::UPDATE_BUILD_DIRECT: return Build::direct;
    case pb::UPDATE_BUILD_STORE: return Build::store;
    case pb::UPDATE_BUILD_NOT_INSTALLED: return Build::not_installed;
    case pb::UPDATE_BUILD_PORTABLE: return Build::portable;
    // Takes in the development build, the unspecified one and numbers this enum does not know, so
    // an unknown build never turns updates on.
    default: return Build::dev;
  }
}

pb::UpdateOffReason reason_pb(qlm_update::OffReason reason) {
  switch (reason) {
    case qlm_update::OffReason::not_configured: return pb::UPDATE_OFF_REASON_NOT_CONFIGURED;
    case qlm_update::OffReason::store: return pb::UPDATE_OFF_REASON_STORE;
    case qlm_update::OffReason::dev: return pb::UPDATE_OFF_REASON_DEV;
    case qlm_update::OffReason::not_installed: return pb::UPDATE_OFF_REASON_NOT_INSTALLED;
    case qlm_update::OffReason::portable: return pb::UPDATE_OFF_REASON_PORTABLE;
  }
  // Reached only by a value outside the enum; it is reported as a development build.
  return pb::UPDATE_OFF_REASON_DEV;
}

// Only what the operator reads: the address and the checksum stay here.
void fill_release(pb::UpdateStatus& wire, const qlm_update::Release& release) {
  pb::UpdateRelease& out = *wire.mutable_release();
  out.set_version(qlm_base::clean_utf8(release.version));
  out.set_bytes(release.bytes);
  out.set_size(qlm_base::clean_utf8(release.size));
  out.set_notes(qlm_base::clean_utf8(release.notes));
  out.set_published_at(release.published_at);
}

CommandError refusal_of(const qlm_update::Refusal& refusal) {
  // Only a live output counts as busy, which tells the client that the same request can succeed
  // later. The other refusals are reported as invalid arguments.
  const ErrorKind kind =
      refusal.kind == qlm_update::Refusal::Kind::output_live ? ErrorKind::busy : ErrorKind::invalid_argument;
  return CommandError::refusal(kind, refusal.text());
}

pb::UpdateStatus answered(const std::expected<qlm_update::Status, qlm_update::Refusal>& outcome) {
  // A refusal leaves as an exception, so callers get a status only when the updater accepted the
  // request.
  if (!outcome) throw refusal_of(outcome.error());
  return status_pb(*outcome);
}

}  // namespace

pb::UpdateStatus status_pb(const qlm_update::Status& status) {
  pb::UpdateStatus wire;
  wire.set_current_version(qlm_base::clean_utf8(status.current_version));
  wire.set_early_access(status.early_access);
  wire.set_install_on_quit(status.install_on_quit);
  // Each state fills only the fields that belong to it. While downloading, 50 of 200 bytes go out
  // as `done_bytes` 50 and `total_bytes` 200 together with the release; with no update offered,
  // only the state is set.
  qlm_base::match(
      status.state,
      [&](const state::Off& off) {
        wire.set_state(pb::UpdateStatus::STATE_OFF);
        wire.set_off_reason(reason_pb(off.reason));
      },
      [&](const state::None&) { wire.set_state(pb::UpdateStatus::STATE_NONE); },
      [&](const state::Checking&) { wire.set_state(pb::UpdateStatus::STATE_CHECKING); },
      [&](const state::Available& available) {
        wire.set_state(pb::UpdateStatus::STATE_AVAILABLE);
        fill_release(wire, available.release);
      },
      [&](const state::Downloading& downloading) {
        wire.set_state(pb::UpdateStatus::STATE_DOWNLOADING);
        wire.set_done_bytes(downloading.done_bytes);
        wire.set_total_bytes(downloading.total_bytes);
        fill_release(wire, downloading.release);
      },
      [&](const state::Ready& ready) {
        wire.set_state(pb::UpdateStatus::STATE_READY);
        fill_release(wire, ready.release);
      },
      [&](const state::Failed& failed) {
        wire.set_state(pb::UpdateStatus::STATE_FAILED);
        wire.set_failure(qlm_base::clean_utf8(failed.message));
        // A failure may come without a release. The wire field then stays unset, which clients can
        // tell apart from an empty release.
        if (failed.release) fill_release(wire, *failed.release);
      });
  return wire;
}

Updates::Updates(LiveDispatcher& core, qlm_update::UpdateSetup setup) {
  // Stays false if the read below throws, so a damaged settings row does not keep the library from
  // opening.
  bool early_access = false;
  try {
    early_access = qlm_store::SettingsStore(*core.db()).read().settings.updates.early_access;
  } catch (const qlm_base::Error&) {
    // An unreadable settings row starts with the regular channel.
  }
  // Looked at before `setup` is moved into the updater below.
  if (setup.key_overridden) {
    core.log().info("updates",
                    "the update listing key comes from QLM_UPDATE_KEY, for the feed in QLM_UPDATE_FEED");
  }
  // The callback holds its own copy of this handle and does not capture `this`, so it does not
  // depend on the wrapper's members, which are still being set up here.
  const auto events = core.events();
  // The downloads go beside the install folder: `/data/install` gives `/data/updates`.
  updater_ = std::make_unique<qlm_update::Updater>(
      core.library().install_dir().parent_path() / "updates", early_access, std::move(setup),
      [events](const qlm_update::Status& status) {
        pb::Event event;
        *event.mutable_update_status_changed()->mutable_status() = status_pb(status);
        events->publish_event(std::move(event));
      });
}

Updates::~Updates() { stop(); }

// Destroying the updater is what ends its work. A second call finds the pointer empty and does
// nothing, so the destructor may follow an earlier stop.
void Updates::stop() { updater_.reset(); }

pb::UpdateStatus Updates::configure(pb::UpdateBuild build) {
  return status_pb(updater_->configure(build_of(build)));
}

pb::UpdateStatus Updates::get() const { return status_pb(updater_->status()); }

pb::UpdateStatus Updates::check() { return answered(updater_->check_now()); }

pb::UpdateStatus Updates::update_now() { return answered(updater_->update_now()); }

pb::UpdateStatus Updates::install_on_quit(bool on) { return answered(updater_->install_on_quit(on)); }

// Saves nothing itself; the caller stores the choice first.
pb::UpdateStatus Updates::set_early_access(bool on) { return status_pb(updater_->set_early_access(on)); }

pb::RestartAndInstallResponse Updates::restart_and_install(bool at_quit, bool live) {
  // Only the immediate restart is told about a live output, so only that path can be refused for
  // it. Both give the same kind of result, and the code below treats them alike.
  const auto installer = at_quit ? updater_->install_at_quit() : updater_->restart_and_install(live);
  if (!installer) throw refusal_of(installer.error());
  pb::RestartAndInstallResponse answer;
  *answer.mutable_status() = status_pb(installer->status);
  answer.set_installer_path(qlm_base::clean_utf8(installer->path.string()));
  return answer;
}

}  // namespace qlm_ffi
