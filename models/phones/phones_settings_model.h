// What the Phones pane of the settings shows and does: the phone remote's switch and status,
// pairing a phone by a one-time code, the phones that are connected or paired, driving and asks to
// drive, forgetting a phone, and the ways in. The engine's door is the authority; the model keeps
// only its last answers, and asks again every 2 s while the remote is on or the drawer is open.
// One for the application's run. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "models/chrome/settings_search.h"
#include "models/client/core_client.h"
#include "models/phones/hotspot_join_model.h"
#include "models/phones/qr_image.h"
#include "models/phones/remote_layer_text.h"
#include "platform/bluetooth/bluetooth_door.h"
#include "platform/published.h"
#include "platform/scheduler.h"

namespace qlm {

struct PhoneRow {
  enum class State : std::uint8_t { asking, driving, watching, away };

  QString id;
  QString name;
  QString detail;
  State state = State::watching;
  bool isPaired = false;
  std::optional<PhoneWay> way;

  // The detail and, when known, the way the phone is on.
  [[nodiscard]] QString line() const { return way ? detail + " · " + way->text() : detail; }
  bool operator==(const PhoneRow&) const = default;
};

struct DriveAsk {
  QString id;
  QString name;

  [[nodiscard]] QString text() const { return name + " asks to drive"; }
  bool operator==(const DriveAsk&) const = default;
};

class PhonesSettingsModel : public QObject {
 public:
  static constexpr auto phonesHeading = "Phones";
  static constexpr auto remoteSwitchLabel = "Phones on this network can run the service";
  static constexpr auto remoteNote =
      "A paired phone can move through the service from anywhere in the room. One phone drives at a time, "
      "and "
      "this computer always can.";
  static constexpr auto scanNote = "Open the Quillmere app on the phone and scan this.";
  static constexpr auto newCodeLabel = "New code";
  static constexpr auto connectedHeading = "Connected now";
  static constexpr auto nobodyConnected = "No phone is connected.";
  static constexpr auto pairedHeading = "Paired phones";
  static constexpr auto noPhones = "No phones paired yet.";
  static constexpr auto forgetLabel = "Forget";
  static constexpr auto drivingLabel = "Driving";
  static constexpr auto watchingLabel = "Watching";
  static constexpr auto bluetoothHeading = "Bluetooth";
  static constexpr auto bluetoothOn = "Phones nearby can also connect over Bluetooth, with no network.";
  static constexpr auto bluetoothChecking = "Checking Bluetooth…";
  static constexpr auto bluetoothOff = "Bluetooth is off, so phones can connect over the network only.";
  static constexpr auto bluetoothNotAllowed =
      "Quillmere isn't allowed to use Bluetooth, so phones can connect over the network only.";
  static constexpr auto bluetoothMissing =
      "This computer has no Bluetooth LE, so phones can connect over the network only.";
  static constexpr auto bluetoothFailed =
      "Bluetooth couldn't start, so phones can connect over the network only.";
  static constexpr auto pairPhoneTitle = "Pair a phone…";
  static constexpr auto letPhonesRunTitle = "Let phones run the service";
  // Pass through `worded` before showing.
  static constexpr auto letPhonesRunNote = "One phone drives at a time. This Mac always can.";
  static constexpr auto scanTitle = "Scan with the phone";
  static constexpr auto expiredTitle = "Expired";
  static constexpr auto doneTitle = "Done";
  static constexpr auto askingDetail = "Asking to drive";
  static constexpr auto letDriveTitle = "Let drive";
  static constexpr auto notNowTitle = "Not now";
  static constexpr auto makeDriverTitle = "Make driver";
  static constexpr auto takeBackTitle = "Take back driving";
  static constexpr auto forgetMenuTitle = "Forget this phone…";
  static constexpr auto forgetConfirmLine = "Forget this phone? It needs a new code to pair again.";
  static constexpr auto cancelTitle = "Cancel";
  static constexpr auto moreLabel = "More phone actions";
  static constexpr QRImage::Correction pairingQRCorrection = QRImage::Correction::low;
  static constexpr Seconds pollInterval{2};

  // Without Wi-Fi to join a phone's hotspot with.
  explicit PhonesSettingsModel(CoreClient& core, Scheduler& scheduler = mainScheduler());
  // The joiner and the permission outlive the model.
  PhonesSettingsModel(CoreClient& core, WiFiJoining& wifi, LocationPermission& location,
                      Scheduler& scheduler = mainScheduler());

  // Offers to join a phone's own hotspot; it sees every status that `remote` takes.
  HotspotJoinModel hotspot;

  // The engine's last word on the remote; assigned only when it changes.
  Published<pb::RemoteStatus> remote;
  Published<std::vector<pb::PairedPhone>> paired;
  Published<std::optional<pb::MakePairingOfferResponse>> offer;
  // The last refusal of something the operator did.
  Published<std::optional<QString>> notice;
  Published<BluetoothDoorState> bluetooth{BluetoothDoorState::doorOff};
  Published<bool> isPairing{false};
  Published<std::optional<QString>> confirmingForget;

  // Reads the status now and keeps asking, while the remote is enabled, for asks to drive.
  void startAskWatch();
  // The settings drawer opened, or closed.
  void beginWatching();
  void stopWatching();
  void refresh() { refreshRemote(); }
  void stop();

  [[nodiscard]] bool isRemoteEnabled() const { return remote().enabled(); }
  [[nodiscard]] bool isRemoteOn() const { return remote().on(); }
  void setRemoteEnabled(bool on);
  [[nodiscard]] QString remoteStatusText() const;
  [[nodiscard]] bool isRemoteAttention() const;
  [[nodiscard]] std::optional<QString> bluetoothText() const;
  [[nodiscard]] bool isBluetoothAttention() const;
  [[nodiscard]] std::vector<WayRow> wayRows() const;
  [[nodiscard]] std::optional<QString> waysCountText() const;
  [[nodiscard]] std::optional<QString> waysSummary() const;

  void beginPairing();
  void makeCode();
  void endPairing();
  [[nodiscard]] std::optional<QString> pairingQR() const;
  // The engine's drawing of it, without a quiet zone; size 0 when it carried none.
  [[nodiscard]] std::optional<pb::QrCode> pairingQRCode() const;
  [[nodiscard]] std::optional<QImage> pairingQRImage() const;
  [[nodiscard]] bool isCodeExpired() const;
  [[nodiscard]] QString countdownText() const;
  [[nodiscard]] QString codeText() const;
  [[nodiscard]] QString expiryText() const;

  [[nodiscard]] std::vector<PhoneRow> phoneRows() const;
  [[nodiscard]] int askCount() const;
  [[nodiscard]] std::optional<DriveAsk> driveAsk() const;
  void makeDriver(const QString& id) { setDriver(id); }
  void letDrive(const QString& id) { setDriver(id); }
  void takeBackDriving() { setDriver({}); }
  void notNow(const QString& id);

  void askForget(const QString& id) { confirmingForget = id; }
  void cancelForget() { confirmingForget = std::nullopt; }
  void confirmForget();
  void forget(const QString& id);

  [[nodiscard]] std::vector<SettingsSearchRow> settingsSearchRows() const;
  SettingsFlip flipSetting(const QString& id);

 private:
  template <pb::RequestBody Body>
  std::optional<pb::AnswerTo<Body>> exchange(Body body, bool showsRefusal);
  template <pb::RequestBody Body>
  std::optional<pb::AnswerTo<Body>> send(Body body) {
    return exchange(std::move(body), true);
  }
  void refreshRemote();
  void setDriver(const QString& id);
  void assignRemote(const pb::RemoteStatus& status);
  void assignPaired(std::vector<pb::PairedPhone> phones);
  // Observers read every derived value again, though nothing stored changed.
  void announce() { changes_ = changes_() + 1; }
  [[nodiscard]] double nowSeconds() const;
  [[nodiscard]] QString pairedDay(const pb::PairedPhone& phone) const;

  CoreClient& core_;
  Scheduler& scheduler_;
  Published<std::uint64_t> changes_{0};
  Timer watch_{scheduler_};
  Timer askWatch_{scheduler_};
  Timer pairingClock_{scheduler_};
  // The pane paints the code several times while it opens; encoding it is the dear part.
  mutable std::optional<std::pair<QString, std::optional<QImage>>> drawnQR_;
};

}  // namespace qlm
