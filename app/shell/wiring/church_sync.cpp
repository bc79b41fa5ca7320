// Church sync's settings: the model that asks the core's church sync where it stands, beside the
// phones model whose notice it shares, and the Church sync pane of the settings drawer.
#include <QClipboard>
#include <QGuiApplication>

#include "app/settings/church_sync_pane.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "models/phones/church_sync_model.h"
#include "models/phones/phones_settings_model.h"

namespace qlm::wiring {

void buildChurchSync(Application& app) {
  Models& models = app.models;
  models.churchSync = app.own<ChurchSyncModel>(app.core, models.phones->notice);
  ChurchSyncModel& sync = *models.churchSync;
  LiveModel& live = *models.live;
  sync.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
  sync.showToast = [&live](const QString& name, const QString& link) { live.toast.show({.name = name, .action = link}); };
  live.stateApplied.connect(&sync, [&sync, &live] {
    const bool onWall = live.state.isServiceOnWall();
    if (sync.isLive() != onWall) sync.isLive = onWall;
  });
  sync.refreshSync();
}

void mountChurchSync(Application& app) {
  PhonesSettingsModel& phones = *app.models.phones;
  app.panes.settings->addPane(churchSyncPane(*app.models.churchSync, phones.notice));
}

}  // namespace qlm::wiring
