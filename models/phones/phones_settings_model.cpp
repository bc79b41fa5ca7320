/*
 * Keeps the Phones settings in step with the core: polls the remote status and the paired phones,
 * sends the operator's changes, and derives the texts and rows the page shows. Requests go through
 * `exchange`, and what the core answers lands in `remote`, `paired` and `offer`; nearly everything
 * else is computed from those when read. Two timers poll, one for the open page and one that
 * watches for phones asking to drive, and a third ticks while pairing so that the countdown moves.
 * Each new remote status is also handed to the hotspot model. `stop` ends the timers and the
 * hotspot.
 */
#include "models/phones/phones_settings_model.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <map>
#include <set>

#include "core/qlm-proto/canonical.h"
#include "platform/strings.h"

namespace qlm {
namespace {

bool same(const google::protobuf::Message& left, const google::protobuf::Message& right) {
  return qlm_proto::same_message(left, right);
}

bool same(const std::vector<pb::PairedPhone>& left, const std::vector<pb::PairedPhone>& right) {
  return std::ranges::equal(left, right, [](const auto& a, const auto& b) { return same(a, b); });
}


// A function static lives until the program exits, so it meets the hotspot model's rule that what
// it is given outlives it.
WiFiJoining& noWiFi() {
  static NoWiFi none;
  return none;
}

LocationPermission& noLocationNeeded() {
  static NoLocationNeeded granted;
  return granted;
}

}  // namespace

PhonesSettingsModel::PhonesSettingsModel(CoreClient& core, Scheduler& scheduler)
    : PhonesSettingsModel(core, noWiFi(), noLocationNeeded(), scheduler) {}

PhonesSettingsModel::PhonesSettingsModel(CoreClient& core, WiFiJoining& wifi, LocationPermission& location,
                                         Scheduler& scheduler)
    : hotspot(core, wifi, location), core_(core), scheduler_(scheduler) {
  // The hotspot model learns of statuses here, whether a poll or the answer to a change brought
  // them, so the places that assign `remote` need not tell it.
  remote.onChange(this, [this](const pb::RemoteStatus& status) { hotspot.see(status); });
}

// Empty both when the core refuses and when it answers with another kind of message, so callers
// have one failure to handle. With `showsRefusal` a refusal sets the notice and a success clears
// it. The polls pass false: otherwise a refresh a moment later would wipe a message the operator
// has not read yet.
template <pb::RequestBody Body>
std::optional<pb::AnswerTo<Body>> PhonesSettingsModel::exchange(Body body, bool showsRefusal) {
  auto response = core_.callFoldingRefusal(pb::envelope(std::move(body)));
  if (!response) {
    if (showsRefusal) notice = response.error().message;
    return std::nullopt;
  }
  if (showsRefusal && notice().has_value()) notice = std::nullopt;
  if (!pb::Kind<Body>::answered(*response)) return std::nullopt;
  return std::move(pb::Kind<Body>::mutable_answer(*response));
}

void PhonesSettingsModel::assignRemote(const pb::RemoteStatus& status) {
  // Most polls bring nothing new; comparing first leaves the published value alone then.
  if (!same(status, remote())) remote = status;
}

void PhonesSettingsModel::assignPaired(std::vector<pb::PairedPhone> phones) {
  if (!same(phones, paired())) paired = std::move(phones);
}

// Status comes first because the clean-up at the end goes by it. If either request fails, its last
// known value stays and the other is still taken.
void PhonesSettingsModel::refreshRemote() {
  if (const auto answer = exchange(pb::GetRemoteStatusRequest{}, false); answer && answer->has_status()) {
    assignRemote(answer->status());
  }
  if (const auto answer = exchange(pb::ListPairedPhonesRequest{}, false)) {
    assignPaired({answer->phones().begin(), answer->phones().end()});
  }
  // A pairing code is of no use once the remote is off, whoever turned it off, so the offer and
  // the pairing go with it.
  if (!remote().on() && offer().has_value()) offer = std::nullopt;
  if (!remote().on() && isPairing()) endPairing();
}

void PhonesSettingsModel::startAskWatch() {
  refreshRemote();
  if (askWatch_.isActive()) return;
  askWatch_.repeat(pollInterval, [this] {
    // Skips its turn while the page's own timer runs, which already refreshes at the same
    // interval, and while the remote is disabled.
    if (remote().enabled() && !watch_.isActive()) refreshRemote();
  });
}

void PhonesSettingsModel::beginWatching() {
  refreshRemote();
  // Calling this again refreshes at once but does not start a second timer.
  if (watch_.isActive()) return;
  watch_.repeat(pollInterval, [this] { refreshRemote(); });
}

void PhonesSettingsModel::stopWatching() {
  watch_.cancel();
  // Pairing belongs to the open page, so its clock must not tick on after the page has gone.
  if (isPairing()) endPairing();
}

void PhonesSettingsModel::stop() {
  // Goes back to the earlier network if a phone's hotspot was joined; otherwise this does nothing.
  hotspot.end();
  pairingClock_.cancel();
  askWatch_.cancel();
  stopWatching();
}

void PhonesSettingsModel::setRemoteEnabled(bool on) {
  pb::SetRemoteEnabledRequest request;
  request.set_enabled(on);
  const auto answer = send(std::move(request));
  if (!answer || !answer->has_status()) {
    // The state did not change, but the switch may already show the new position. Announcing makes
    // it read the old one again.
    announce();
    return;
  }
  remote = answer->status();
  // Goes by whether the remote really runs, not by what was asked: if it was enabled but could not
  // start, there is no code and pairing ends.
  if (remote().on()) {
    makeCode();
  } else {
    offer = std::nullopt;
    if (isPairing()) endPairing();
  }
}

QString PhonesSettingsModel::remoteStatusText() const {
  const pb::RemoteStatus& status = remote();
  // Enabled but not on means that starting failed, which must not read as a plain "Off". The
  // core's own words are used when it gives them.
  if (status.enabled() && !status.on())
    return status.problem().empty() ? "Couldn't start" : qs(status.problem());
  if (!status.on()) return "Off";
  const int connected = status.connected_size();
  if (connected == 0) return "On";
  if (connected == 1) return "On · 1 phone connected";
  return "On · " + QString::number(connected) + " phones connected";
}

bool PhonesSettingsModel::isRemoteAttention() const { return remote().enabled() && !remote().on(); }

std::optional<QString> PhonesSettingsModel::bluetoothText() const {
  if (!remote().on()) return std::nullopt;
  switch (bluetooth()) {
    // The remote is on here, so a door that is still off is taken as not started yet and reads as
    // checking.
    case BluetoothDoorState::doorOff:
    case BluetoothDoorState::checking: return QString(bluetoothChecking);
    case BluetoothDoorState::advertising: return QString(bluetoothOn);
    case BluetoothDoorState::poweredOff: return QString(bluetoothOff);
    case BluetoothDoorState::notAllowed: return QString(bluetoothNotAllowed);
    case BluetoothDoorState::unsupported: return QString(bluetoothMissing);
    case BluetoothDoorState::failed: return QString(bluetoothFailed);
  }
  return std::nullopt;
}

// Checking and unsupported are left out: they show in the text but do not call for attention.
bool PhonesSettingsModel::isBluetoothAttention() const {
  const BluetoothDoorState state = bluetooth();
  return remote().on() && (state == BluetoothDoorState::poweredOff ||
                           state == BluetoothDoorState::notAllowed || state == BluetoothDoorState::failed);
}

std::vector<WayRow> PhonesSettingsModel::wayRows() const {
  if (!remote().on()) return {};
  std::vector<WayRow> rows = RemoteLayerText::rows(remote().ways());
  // The engine lists Bluetooth as soon as a bridge is registered, but a computer that cannot be a
  // Bluetooth LE peripheral offers no such way: leave it out rather than count it as open.
  if (bluetooth() == BluetoothDoorState::unsupported)
    std::erase_if(rows, [](const WayRow& row) { return row.id == pb::REMOTE_LAYER_BLUETOOTH; });
  return rows;
}

std::optional<QString> PhonesSettingsModel::waysCountText() const {
  // Counts the filtered rows, so a Bluetooth way hidden there is not counted here either.
  return RemoteLayerText::count(wayRows());
}

std::optional<QString> PhonesSettingsModel::waysSummary() const {
  const auto count = waysCountText();
  if (!count) return std::nullopt;
  return "Ways in · " + *count;
}

void PhonesSettingsModel::beginPairing() {
  isPairing = true;
  makeCode();
  // The tick only announces, so that time-dependent texts are read again; it asks the core for
  // nothing. Beginning twice keeps the one clock.
  if (!pairingClock_.isActive()) pairingClock_.repeat(Seconds(1), [this] { announce(); });
}

void PhonesSettingsModel::makeCode() {
  // On a refusal the earlier offer stays, and it may still be valid.
  if (auto answer = send(pb::MakePairingOfferRequest{})) offer = std::move(*answer);
}

// The offer is kept; only the page state and the clock end.
void PhonesSettingsModel::endPairing() {
  isPairing = false;
  pairingClock_.cancel();
}

double PhonesSettingsModel::nowSeconds() const {
  // The value is not used. Reading it ties whatever is computed from the time to `changes_`, so
  // each announcement brings it up to date. Without this the countdown would stand still.
  changes_.get();
  return double(scheduler_.wallNow().toMSecsSinceEpoch()) / 1000.0;
}

bool PhonesSettingsModel::isCodeExpired() const {
  if (!offer().has_value()) return false;
  // The moment of expiry itself counts as expired, in line with `countdownText`, which shows the
  // expired title at zero seconds remaining.
  return nowSeconds() >= double(offer()->expires_unix_ms()) / 1000.0;
}

// The one test of whether a code may be shown; the two methods below build on it, so all three
// vanish together when the code expires or the remote goes off.
std::optional<QString> PhonesSettingsModel::pairingQR() const {
  if (!remote().on() || !offer().has_value() || isCodeExpired()) return std::nullopt;
  return qs(offer()->qr());
}

std::optional<pb::QrCode> PhonesSettingsModel::pairingQRCode() const {
  if (!pairingQR()) return std::nullopt;
  // An empty `QrCode` means there is a valid offer without drawn modules; no value at all means
  // there is nothing to show.
  return offer()->has_qr_code() ? offer()->qr_code() : pb::QrCode{};
}

std::optional<QImage> PhonesSettingsModel::pairingQRImage() const {
  const auto text = pairingQR();
  if (!text) return std::nullopt;
  // Drawn once for each text and kept, since the pairing clock has this read again while the code
  // stays the same.
  if (!drawnQR_ || drawnQR_->first != *text) {
    drawnQR_.emplace(*text, QRImage::image(*text, pairingQRCorrection, QRImage::standardQuietZone));
  }
  return drawnQR_->second;
}

QString PhonesSettingsModel::countdownText() const {
  if (!offer().has_value()) return {};
  const double remaining = double(offer()->expires_unix_ms()) / 1000.0 - nowSeconds();
  if (remaining <= 0) return expiredTitle;
  // Rounded up, so a code that still works never shows 0:00. With 90.2 seconds left this gives 91,
  // shown as 1:31, and 0.3 seconds gives 0:01.
  const auto seconds = static_cast<long long>(std::ceil(remaining));
  return QString::number(seconds / 60) + ":" + QString::asprintf("%02d", int(seconds % 60));
}

QString PhonesSettingsModel::codeText() const {
  if (!offer().has_value()) return {};
  const QString code = qs(offer()->code());
  // Split in two halves for reading aloud or typing: ABCDEFGHIJ becomes ABCDE FGHIJ. A code of
  // another length is shown as it came.
  if (code.size() != 10) return code;
  return code.left(5) + " " + code.right(5);
}

QString PhonesSettingsModel::expiryText() const {
  if (!offer().has_value()) return {};
  // Converted to this computer's local time, then written in the locale's short form.
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(offer()->expires_unix_ms()));
  return "Good until " + QLocale().toString(at.time(), QLocale::ShortFormat);
}

QString PhonesSettingsModel::pairedDay(const pb::PairedPhone& phone) const {
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(phone.paired_unix_ms()));
  return "paired " + QLocale().toString(at.date(), "d MMM");
}

// Builds four groups and joins them: asking, driving, watching, then paired phones that are not
// connected. Within a group the core's order stays. The lookup holds pointers into `paired`, which
// must not be assigned while this runs.
std::vector<PhoneRow> PhonesSettingsModel::phoneRows() const {
  std::map<std::string, const pb::PairedPhone*> lookup;
  for (const pb::PairedPhone& phone : paired()) lookup.try_emplace(phone.id(), &phone);
  const auto isPaired = [&lookup](const std::string& id) { return lookup.contains(id); };

  std::vector<PhoneRow> asking, driving, watching, away;
  std::set<std::string> connected;
  for (const pb::ConnectedPhone& phone : remote().connected()) {
    connected.insert(phone.id());
    PhoneRow row{.id = qs(phone.id()), .name = qs(phone.name()), .isPaired = isPaired(phone.id())};
    // Driving is tested first, so a phone that both drives and asks is listed as driving.
    // `askCount` and `driveAsk` use the same rule and must change along with it.
    if (phone.driving()) {
      row.detail = drivingLabel;
      row.state = PhoneRow::State::driving;
      row.way = RemoteLayerText::way(phone);
      driving.push_back(std::move(row));
    } else if (phone.asking()) {
      row.detail = askingDetail;
      row.state = PhoneRow::State::asking;
      asking.push_back(std::move(row));
    } else {
      row.detail = watchingLabel;
      row.state = PhoneRow::State::watching;
      row.way = RemoteLayerText::way(phone);
      watching.push_back(std::move(row));
    }
  }
  for (const pb::PairedPhone& phone : paired()) {
    // A connected phone already has its row above; without this it would appear twice.
    if (connected.contains(phone.id())) continue;
    away.push_back({.id = qs(phone.id()),
                    .name = qs(phone.name()),
                    .detail = pairedDay(*lookup.at(phone.id())),
                    .state = PhoneRow::State::away,
                    .isPaired = true});
  }
  std::vector<PhoneRow> rows = std::move(asking);
  for (auto* group : {&driving, &watching, &away}) std::ranges::move(*group, std::back_inserter(rows));
  return rows;
}

int PhonesSettingsModel::askCount() const {
  return int(std::ranges::count_if(remote().connected(), [](const pb::ConnectedPhone& phone) {
    return phone.asking() && !phone.driving();
  }));
}

std::optional<DriveAsk> PhonesSettingsModel::driveAsk() const {
  for (const pb::ConnectedPhone& phone : remote().connected()) {
    // Only the first asking phone is returned; the next one comes up once this one is answered or
    // leaves.
    if (phone.asking() && !phone.driving()) return DriveAsk{qs(phone.id()), qs(phone.name())};
  }
  return std::nullopt;
}

void PhonesSettingsModel::setDriver(const QString& id) {
  pb::SetPhoneDriverRequest request;
  request.set_id(id.toStdString());
  // The answer carries the whole status, so the new driver shows without waiting for the next
  // poll.
  if (const auto answer = send(std::move(request)); answer && answer->has_status()) remote = answer->status();
}

void PhonesSettingsModel::notNow(const QString& id) {
  pb::DeclineDriveAskRequest request;
  request.set_id(id.toStdString());
  if (const auto answer = send(std::move(request)); answer && answer->has_status()) {
    remote = answer->status();
  } else {
    announce();
  }
}

void PhonesSettingsModel::confirmForget() {
  const auto id = confirmingForget();
  if (!id) return;
  // Cleared before the request, so the question closes even if the core refuses; the refusal is
  // then shown in the notice.
  confirmingForget = std::nullopt;
  forget(*id);
}

void PhonesSettingsModel::forget(const QString& id) {
  pb::ForgetPhoneRequest request;
  request.set_id(id.toStdString());
  const auto answer = send(std::move(request));
  if (!answer) return;
  paired = std::vector<pb::PairedPhone>(answer->phones().begin(), answer->phones().end());
  // The answer lists only the paired phones. The remote status is read again because the forgotten
  // phone may have been connected.
  refreshRemote();
}

std::vector<SettingsSearchRow> PhonesSettingsModel::settingsSearchRows() const {
  std::vector<SettingsSearchRow> rows;
  rows.push_back({.id = "phones-pair",
                  .name = pairPhoneTitle,
                  .pane = SettingsPane::phones,
                  .target = "phones-pair",
                  .words = {"qr", "code", "scan", "connect", "add", "phone", "pairing"}});
  rows.push_back({.id = "phones-remote",
                  .name = letPhonesRunTitle,
                  .pane = SettingsPane::phones,
                  .target = "phones-remote-row",
                  .isOn = remote().enabled(),
                  .words = {"remote", "phone", "control", "drive"}});
  // With no ways to count, the search offers no such row.
  if (const auto count = waysCountText()) {
    rows.push_back(
        {.id = "phones-ways",
         .name = RemoteLayerText::waysInTitle,
         .pane = SettingsPane::phones,
         .target = "phones-ways-row",
         .value = *count,
         .words = {"ble", "bluetooth", "no", "network", "offline", "wifi", "internet", "relay", "layer"}});
  }
  return rows;
}

SettingsFlip PhonesSettingsModel::flipSetting(const QString& id) {
  if (id != "phones-remote") return {SettingsFlip::Kind::notHere};
  const bool was = remote().enabled();
  setRemoteEnabled(!was);
  // Judged by what the core now reports, not by the request. A remote that is enabled but fails to
  // start still counts as flipped, because `enabled` changed.
  if (remote().enabled() != was) return {SettingsFlip::Kind::flipped};
  // The notice holds the core's reason if it refused; the fixed text covers an answer that left
  // the setting as it was without giving one.
  return {SettingsFlip::Kind::refused, notice().value_or(didNotChangeText)};
}

}  // namespace qlm
