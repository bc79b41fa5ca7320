/*
 * Keeps the last update status and turns events, answers and operator actions into published
 * fields. Statuses from the engine, whether pushed or returned by a request, go through one
 * function, which stamps the end of a check, closes a sheet that has nothing left to show, and
 * then decides whether to offer the release. Requests share one numbered send path that either
 * records a refusal as the notice or stays quiet. The stored version is what limits an offer to
 * once per release, and going live can clear it.
 */
#include "models/updates/updates_model.h"

#include "models/client/lost_events.h"
#include "models/updates/updates_text.h"
#include "platform/desktop/preferences.h"

namespace qlm {
namespace {

using State = pb::UpdateStatus;

}  // namespace

// An empty clock function falls back to the system clock; tests pass a fixed one.
UpdatesModel::UpdatesModel(CoreClient& core, Preferences& preferences, std::function<QDateTime()> now)
    : core_(core),
      preferences_(preferences),
      now_(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {}

void UpdatesModel::start(pb::UpdateBuild build, std::optional<QString> failure) {
  if (started_) return;
  started_ = true;
  installFailure = std::move(failure);
  // Subscribes before asking, so a change that comes after the answer is not missed. The request
  // is quiet: a refusal at launch leaves no notice.
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  pb::ConfigureUpdatesRequest configure;
  configure.set_build(build);
  const auto answer = send(pb::envelope(std::move(configure)), true);
  if (answer && answer->has_configure_updates() && answer->configure_updates().has_status()) {
    apply(answer->configure_updates().status());
  }
}

// Clearing the flag lets start run again. The request counter is not reset, so numbers are not
// reused.
void UpdatesModel::stop() {
  subscription_.disconnect();
  started_ = false;
}

void UpdatesModel::handle(const pb::Event& event) {
  // Missed changes can't be replayed, so the whole status is fetched afresh.
  if (saysEventsWereLost(event)) {
    const auto answer = send(pb::envelope(pb::GetUpdateStatusRequest{}), true);
    if (answer && answer->has_get_update_status() && answer->get_update_status().has_status())
      apply(answer->get_update_status().status());
    return;
  }
  if (event.has_update_status_changed() && event.update_status_changed().has_status()) {
    apply(event.update_status_changed().status());
  }
}

std::optional<pb::Response> UpdatesModel::send(pb::Request request, bool quiet) {
  // Raised before use: the first request gets 5701, the next 5702.
  request.set_seq(++seq_);
  auto response = core_.callNumbered(request);
  if (response) return std::move(*response);
  if (quiet) return std::nullopt;
  notice = response.error().notice();
  return std::nullopt;
}

// The old state must be read before it is overwritten, since only the step out of CHECKING sets
// the time.
void UpdatesModel::apply(const pb::UpdateStatus& next) {
  if (status().state() == State::STATE_CHECKING && next.state() != State::STATE_CHECKING)
    lastChecked = now_();
  status = next;
  // A sheet left without content, as when AVAILABLE becomes NONE, closes first. The offer below is
  // skipped while a sheet is open.
  if (isSheetOpen() && !hasDialog()) isSheetOpen = false;
  offerIfDue();
}

void UpdatesModel::offerIfDue() {
  if (status().state() != State::STATE_AVAILABLE || onAir() || isSheetOpen()) return;
  const QString version = QString::fromStdString(status().release().version());
  if (preferences_.string(offeredVersionKey) == version) return;
  // Asked before the preference is written. A covered console therefore leaves the release
  // unremembered, and the next status can offer it.
  if (canOffer && !canOffer()) return;
  preferences_.set(offeredVersionKey, version);
  isSheetOpen = true;
}

void UpdatesModel::setOnAir(bool live, int outputs) {
  // Worked out before the field changes, so a repeated live call only updates the count of
  // outputs.
  const bool goingLive = live && !onAir();
  onAir = live;
  liveOutputs = outputs;
  if (goingLive && isSheetOpen() && status().state() == State::STATE_AVAILABLE) {
    isSheetOpen = false;
    // Forgets the version only if it is the one on offer, so that the offer returns after the
    // service. A ready release's sheet stays open.
    if (preferences_.string(offeredVersionKey) == QString::fromStdString(status().release().version())) {
      preferences_.remove(offeredVersionKey);
    }
  }
  if (!live) offerIfDue();
}

// Asks the sheet builder itself, so the model and the sheet can't disagree about which states have
// content.
bool UpdatesModel::hasDialog() const {
  return UpdateSheet::of(status(), installFailure(), onAir(), liveOutputs()).has_value();
}

bool UpdatesModel::waiting() const {
  return status().state() == State::STATE_AVAILABLE || status().state() == State::STATE_READY;
}

bool UpdatesModel::isOff() const { return status().state() == State::STATE_OFF; }

void UpdatesModel::openSheet() {
  if (hasDialog()) isSheetOpen = true;
}

void UpdatesModel::closeSheet() { isSheetOpen = false; }

void UpdatesModel::perform(UpdateSheetAction action) {
  switch (action) {
    case UpdateSheetAction::later:
    case UpdateSheetAction::close: closeSheet(); break;
    case UpdateSheetAction::updateNow: updateNow(); break;
    case UpdateSheetAction::tryAgain:
      // After a failed install the release is still ready, so clearing the failure is enough to
      // show the install buttons again. With no install failure, the download is requested anew.
      if (installFailure()) {
        installFailure = std::nullopt;
      } else {
        updateNow();
      }
      break;
    case UpdateSheetAction::installWhenIQuit: installWhenIQuit(); break;
    case UpdateSheetAction::restartAndInstall: restartAndInstall(); break;
  }
}

void UpdatesModel::checkNow() {
  notice = std::nullopt;
  const auto answer = send(pb::envelope(pb::CheckForUpdatesRequest{}));
  if (answer && answer->has_check_for_updates() && answer->check_for_updates().has_status()) {
    apply(answer->check_for_updates().status());
  }
}

void UpdatesModel::updateNow() {
  notice = std::nullopt;
  installFailure = std::nullopt;
  const auto answer = send(pb::envelope(pb::UpdateNowRequest{}));
  if (answer && answer->has_update_now() && answer->update_now().has_status())
    apply(answer->update_now().status());
  // Comes after the new status is applied, so it is judged on that. After a refusal the earlier
  // status decides.
  openSheet();
}

void UpdatesModel::installWhenIQuit() {
  pb::InstallUpdateOnQuitRequest request;
  request.set_on(true);
  const auto answer = send(pb::envelope(std::move(request)));
  if (answer && answer->has_install_update_on_quit() && answer->install_update_on_quit().has_status()) {
    apply(answer->install_update_on_quit().status());
    // Closes only once the engine has answered with a status. A refusal leaves the sheet open.
    closeSheet();
  }
}

std::optional<UpdateInstallerFile> UpdatesModel::installer(bool atQuit) {
  pb::RestartAndInstallRequest request;
  request.set_at_quit(atQuit);
  const auto answer = send(pb::envelope(std::move(request)));
  if (!answer || !answer->has_restart_and_install()) return std::nullopt;
  const auto& installed = answer->restart_and_install();
  // Applied before the version is read below, so path and version come from the same answer.
  if (installed.has_status()) apply(installed.status());
  if (installed.installer_path().empty()) return std::nullopt;
  return UpdateInstallerFile{.path = QString::fromStdString(installed.installer_path()),
                             .version = QString::fromStdString(status().release().version())};
}

void UpdatesModel::restartAndInstall() {
  if (onAir() || isInstalling() || status().state() != State::STATE_READY || !install) return;
  const auto file = installer(false);
  if (!file) return;
  // Set before the call, because the installer may report back before it returns, and the flag
  // would then stay on.
  isInstalling = true;
  // The callback uses this model, so the model must outlive the install. With no failure given,
  // only the flag changes.
  install(*file, [this](std::optional<QString> failure) {
    if (failure) installFailure = std::move(failure);
    isInstalling = false;
  });
}

// Asks the engine only when the operator chose this, the release is ready and no restart install
// is running.
std::optional<UpdateInstallerFile> UpdatesModel::installerAtQuit() {
  if (!status().install_on_quit() || status().state() != State::STATE_READY || isInstalling())
    return std::nullopt;
  return installer(true);
}

void UpdatesModel::setEarlyAccess(bool on) {
  // Only the step from off to on needs confirming. Turning it off, or on again when it is already
  // on, is sent at once.
  if (on && !status().early_access()) {
    isConfirmingEarlyAccess = true;
    return;
  }
  isConfirmingEarlyAccess = false;
  sendEarlyAccess(on);
}

void UpdatesModel::confirmEarlyAccess() {
  isConfirmingEarlyAccess = false;
  sendEarlyAccess(true);
}

void UpdatesModel::cancelEarlyAccess() { isConfirmingEarlyAccess = false; }

// The setting changes only through the status in the answer, so a refusal leaves it as it was.
void UpdatesModel::sendEarlyAccess(bool on) {
  pb::SetEarlyAccessRequest request;
  request.set_on(on);
  const auto answer = send(pb::envelope(std::move(request)));
  if (answer && answer->has_set_early_access() && answer->set_early_access().has_status()) {
    apply(answer->set_early_access().status());
  }
}

}  // namespace qlm
