// The phone remote's settings: the model that polls the engine's door, the Phones pane of the
// settings drawer, the status strip's chip for the phone that drives, and the Bluetooth way in.
#include "app/phones/phones_pane.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/chrome/status_strip_model.h"
#include "models/phones/phones_settings_model.h"
#include "platform/bluetooth/core_ble_engine.h"
#include "platform/log.h"
#include "platform/wifi/wifi_joining.h"

namespace qlm::wiring {

void buildPhones(Application& app) {
  Models& models = app.models;
  // Linux asks no permission before Wi-Fi scans. Both outlive the model, which is made after them.
  auto* wifi = app.own<NetworkManagerJoiner>();
  auto* location = app.own<NoLocationNeeded>();
  models.phones = app.own<PhonesSettingsModel>(app.core, *wifi, *location);
  // Each status the model takes keeps the strip's phone chip current.
  models.phones->remote.observe(
      models.statusStrip,
      [strip = models.statusStrip](const pb::RemoteStatus& status) { strip->setRemote(status); });
  models.phones->startAskWatch();
  models.phones->hotspot.declare();
  app.stopAtQuit(models.phones);

  // Phones nearby reach the remote over Bluetooth LE too; the pane's Bluetooth line follows the door.
  auto* engine = app.own<CoreBleEngine>([core = &app.core] { return core->rawHandle(); });
  auto* door = app.own<BluetoothDoor>(*engine);
  door->onStateChange = [phones = models.phones](BluetoothDoorState state) { phones->bluetooth = state; };
  if (!door->start()) logWarning("phones can reach the remote over the network only");
  app.stopAtQuit(door);
}

void mountPhones(Application& app) { app.panes.settings->addPane(phonesPane(*app.models.phones)); }

}  // namespace qlm::wiring
