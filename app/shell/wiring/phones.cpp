// The phone remote's settings: the model that polls the engine's door, the Phones pane of the
// settings drawer, and the status strip's chip for the phone that drives.
#include "app/phones/phones_pane.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/chrome/status_strip_model.h"
#include "models/phones/phones_settings_model.h"

namespace qlm::wiring {

void buildPhones(Application& app) {
  Models& models = app.models;
  models.phones = app.own<PhonesSettingsModel>(app.core);
  // This build offers phones no Bluetooth LE way in, so the pane says so rather than waiting.
  models.phones->bluetooth = BluetoothDoorState::unsupported;
  // Each status the model takes keeps the strip's phone chip current.
  models.phones->remote.observe(models.statusStrip, [strip = models.statusStrip](const pb::RemoteStatus& status) {
    strip->setRemote(status);
  });
  models.phones->startAskWatch();
  app.stopAtQuit(models.phones);
}

void mountPhones(Application& app) { app.panes.settings->addPane(phonesPane(*app.models.phones)); }

}  // namespace qlm::wiring
