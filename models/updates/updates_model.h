// The shell's side of the updater: it tells the engine once which build runs, keeps the last update
// status, opens the update sheet by itself once per offered release (never while an output is live or
// something covers the console), sends the operator's actions, and runs the restart road of
// installing through the shell's install function. Main thread only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

class Preferences;

// The preference that holds the release the sheet last offered by itself.
inline const QString offeredVersionKey = "updates.offeredVersion";

// What the sheet's buttons ask for.
enum class UpdateSheetAction { later, close, updateNow, tryAgain, installWhenIQuit, restartAndInstall };

// The verified tarball and its version, for the installer.
struct UpdateInstallerFile {
  QString path;
  QString version;
};

class UpdatesModel final : public QObject {
 public:
  UpdatesModel(CoreClient& core, Preferences& preferences, std::function<QDateTime()> now = {});

  Published<pb::UpdateStatus> status;
  Published<bool> isSheetOpen;
  // The last refusal or failure of a request, in words.
  Published<std::optional<QString>> notice;
  // Why the last install did not happen: a hand-off note or an installer failure.
  Published<std::optional<QString>> installFailure;
  // The restart road is staging the update.
  Published<bool> isInstalling;
  Published<bool> isConfirmingEarlyAccess;
  Published<bool> onAir;
  Published<int> liveOutputs;
  // When the last check ended.
  Published<std::optional<QDateTime>> lastChecked;

  // Set by the shell: stages the update, starts the hand-off and quits. Answers the failure's
  // sentence, or nothing once the quit is under way; `done` is called on the main thread.
  std::function<void(const UpdateInstallerFile& file, std::function<void(std::optional<QString>)> done)>
      install;
  // Whether the sheet may open by itself now: nothing covers the console.
  std::function<bool()> canOffer = [] { return true; };

  // Records the hand-off's note, subscribes, and tells the engine the build, quietly.
  void start(pb::UpdateBuild build, std::optional<QString> failure);
  void stop();
  void handle(const pb::Event& event);

  void setOnAir(bool live, int outputs);
  void openSheet();
  void closeSheet();
  void perform(UpdateSheetAction action);
  void checkNow();
  void updateNow();
  void installWhenIQuit();
  void restartAndInstall();
  void setEarlyAccess(bool on);
  void confirmEarlyAccess();
  void cancelEarlyAccess();
  // The tarball to install now that the application quits, when an install at quit is due.
  [[nodiscard]] std::optional<UpdateInstallerFile> installerAtQuit();

  // An update waits for the operator (available or ready).
  [[nodiscard]] bool waiting() const;
  [[nodiscard]] bool isOff() const;
  // Whether the sheet has something to show.
  [[nodiscard]] bool hasDialog() const;

 private:
  std::optional<pb::Response> send(pb::Request request, bool quiet = false);
  void apply(const pb::UpdateStatus& next);
  void offerIfDue();
  void sendEarlyAccess(bool on);
  std::optional<UpdateInstallerFile> installer(bool atQuit);

  CoreClient& core_;
  Preferences& preferences_;
  std::function<QDateTime()> now_;
  Connection subscription_;
  bool started_ = false;
  std::uint64_t seq_ = 5700;
};

}  // namespace qlm
