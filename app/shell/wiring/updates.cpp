// The self-updater's shell side: the updates model told which build runs and the last hand-off's
// note, the update sheet over the console, the chip in the status strip and the Updates pane, the
// restart road (stage in the background, hand off, quit) and the quit road (install at quit).
#include <unistd.h>

#include <QThreadPool>

#include "app/shell/launch/resources.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "app/updates/update_views.h"
#include "models/live/live_model.h"
#include "models/outputs/output_settings_model.h"
#include "models/updates/updates_model.h"
#include "platform/log.h"
#include "platform/main_queue.h"
#include "platform/update/build_detector.h"
#include "platform/update/installer.h"

namespace qlm::wiring {
namespace {

pb::UpdateBuild wireBuild(update::BuildKind kind) {
  switch (kind) {
    case update::BuildKind::direct: return pb::UPDATE_BUILD_DIRECT;
    case update::BuildKind::store: return pb::UPDATE_BUILD_STORE;
    case update::BuildKind::notInstalled: return pb::UPDATE_BUILD_NOT_INSTALLED;
    case update::BuildKind::dev: return pb::UPDATE_BUILD_DEV;
  }
  return pb::UPDATE_BUILD_DEV;
}

update::UpdateInstaller installer() {
  return {update::runningFolder(), update::handoff::directory(), update::listingKey()};
}

int outputsInUse(const Models& models) {
  if (models.outputSettings == nullptr) return 1;
  const auto& rows = models.outputSettings->rows();
  return static_cast<int>(
      std::ranges::count_if(rows, [](const OutputRow& row) { return !row.screenName.isEmpty(); }));
}

}  // namespace

void buildUpdates(Application& app) {
  Models& models = app.models;
  auto& updates = *(models.updates = app.own<UpdatesModel>(app.core, app.preferences));
  LiveModel& live = *models.live;
  const auto follow = [&updates, &live, &models] {
    updates.setOnAir(live.state.isServiceOnWall(), outputsInUse(models));
  };
  live.stateApplied.connect(&updates, follow);
  follow();
  const auto note = update::handoff::takeFailure(update::handoff::directory());
  updates.start(wireBuild(update::currentBuild()),
                note ? std::optional(QString::fromStdString(*note)) : std::nullopt);
  app.stopAtQuit(&updates);

  // The restart road: staging takes a while, so it runs off the main thread; the hand-off starts
  // back on it, and the program then quits for the script to swap it.
  updates.install = [&app](const UpdateInstallerFile& file,
                           std::function<void(std::optional<QString>)> done) {
    QThreadPool::globalInstance()->start([&app, file, done = std::move(done)] {
      const auto staged = installer().stage(file.path.toStdString(), file.version.toStdString());
      postToMain(app.models.updates, [&app, file, staged, done] {
        if (!staged) {
          done(QString::fromStdString(staged.error()));
          return;
        }
        if (const auto started = installer().start(*staged, file.version.toStdString(), getpid()); !started) {
          done(QString::fromStdString(started.error()));
          return;
        }
        logInfo("installing {} once Quillmere has quit", file.version.toStdString());
        if (app.window().menu.onQuit) app.window().menu.onQuit();
      });
    });
  };
}

void mountUpdates(Application& app) {
  UpdatesModel& updates = *app.models.updates;
  MainWindowController& window = app.window();
  window.overlays.define(ConsoleOverlay::updateSheet,
                         {.content = [&updates] { return updateSheetView(updates); },
                          .sheetWidth = updateSheetWidth,
                          .onCancel = [&updates] { updates.closeSheet(); },
                          .onDisplaced = [&updates] { updates.closeSheet(); }});
  window.overlays.showWhile(ConsoleOverlay::updateSheet, [&updates] { return updates.isSheetOpen(); });
  updates.canOffer = [&window] { return !window.overlays.isConsoleCovered(); };
  window.mount(ConsoleSlot::updateChip, updateChipView(updates));
  // The check's outcome shows where the operator looks: an offer opens the sheet by itself, and the
  // Updates pane tells the rest.
  window.menu.onCheckForUpdates = [&updates] { updates.checkNow(); };
  app.panes.settings->addPane(updatesPane(updates));
}

void installUpdateAtQuit(Application& app) {
  UpdatesModel* updates = app.models.updates;
  if (updates == nullptr) return;
  const auto file = updates->installerAtQuit();
  if (!file) return;
  const auto staged = installer().stage(file->path.toStdString(), file->version.toStdString());
  if (!staged) {
    logError("{} was not installed: {}", file->version.toStdString(), staged.error());
    return;
  }
  if (const auto started = installer().start(*staged, file->version.toStdString(), getpid()); !started) {
    logError("{} was not installed: {}", file->version.toStdString(), started.error());
    return;
  }
  logInfo("installing {} once Quillmere has quit", file->version.toStdString());
}

void confirmUpdateLaunch() {
  update::handoff::confirmLaunch(update::handoff::directory(), update::runningFolder());
}

}  // namespace qlm::wiring
