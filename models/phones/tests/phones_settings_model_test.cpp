/*
 * Runs PhonesSettingsModel against a scripted core and a clock that moves only when a test
 * advances it. A test first scripts the answer for a kind of request, then calls the model, and
 * then checks its texts and rows, its notice, or the requests the core recorded. The script must
 * be in place before the call that uses it. Polls and user actions are told apart throughout: a
 * refused poll stays silent, while a refused action leaves a notice.
 */
#include <gmock/gmock.h>

#include "models/phones/phones_settings_model.h"
#include "tests/support/models/model_test.h"
#include "tests/support/models/scripted_core.h"

namespace qlm {
namespace {

using qlm_test::message;
using testing::ElementsAre;
using ScriptedCore = qlm_test::ScriptedCore;

// Mixes the cases that the rows must tell apart: a1 only asks, d1 drives and asks at once, and w1
// does neither. Of the three ways one is ready, one has no internet and one carries no state.
constexpr const char* onWithPhones = R"(
  enabled: true on: true port: 47862
  connected { id: "a1" name: "Ana's phone" asking: true }
  connected { id: "d1" name: "Dev's phone" driving: true asking: true layer: REMOTE_LAYER_BLUETOOTH slower: true }
  connected { id: "w1" name: "Wes's phone" layer: REMOTE_LAYER_SAME_NETWORK }
  ways { layer: REMOTE_LAYER_SAME_NETWORK state: REMOTE_LAYER_STATE_READY }
  ways { layer: REMOTE_LAYER_INTERNET state: REMOTE_LAYER_STATE_NO_INTERNET }
  ways { layer: REMOTE_LAYER_BLUETOOTH })";

class PhonesModel : public testing::Test {
 protected:
  PhonesModel() {
    clock.setWallNow(QDateTime::fromMSecsSinceEpoch(start));
    core.answerStatus(pb::Request::kGetRemoteStatus, "");
    core.answerPaired("");
  }

  // Wall time in milliseconds since the epoch. Offers expire at start plus an offset, so start +
  // 61'000 leaves 61 seconds.
  static constexpr std::int64_t start = 1'767'000'000'000;
  ScriptedCore core;
  ManualScheduler clock;
  PhonesSettingsModel model{core, clock};
};

TEST_F(PhonesModel, NumbersEveryRequestFromTheClientsOneCountAndPollsOnlyWhileItMatters) {
  model.startAskWatch();
  ASSERT_EQ(core.sent.size(), 2U);
  // Neighbouring requests carry consecutive numbers, with no gap and no repeat.
  EXPECT_EQ(core.sent[1].seq(), core.sent[0].seq() + 1);

  // Disabled: the ask watch asks nothing.
  clock.advance(Seconds(4.1));
  EXPECT_EQ(core.sent.size(), 2U);

  core.answerStatus(pb::Request::kGetRemoteStatus, "enabled: true on: true");
  model.beginWatching();
  // Opening the drawer polls at once, which takes the count from 2 to 4 before any time has
  // passed.
  EXPECT_EQ(core.sent.size(), 4U);
  // With the drawer open, once every 2 s, not twice.
  clock.advance(Seconds(2.05));
  // The ask watch and the drawer are both active here, yet one period adds a single pair of
  // requests, from 4 to 6. Two separate timers would have made it 8.
  EXPECT_EQ(core.sent.size(), 6U);
  model.stopWatching();
  clock.advance(Seconds(2));
  // The ask watch goes on after the drawer closes, because the remote is on by now.
  EXPECT_EQ(core.sent.size(), 8U);

  model.stop();
  clock.advance(Seconds(10));
  EXPECT_EQ(core.sent.size(), 8U);
}

TEST_F(PhonesModel, APollWakesObserversOnlyOnARealChangeAndNeverShowsARefusal) {
  core.answerStatus(pb::Request::kGetRemoteStatus, onWithPhones);
  int wakes = 0;
  // The first refresh brings in the phones and wakes the observer. The second brings an equal
  // status and must not, so the count ends at 1.
  model.remote.onChange(&model, [&] { ++wakes; });
  model.refresh();
  model.refresh();
  EXPECT_EQ(wakes, 1);

  core.refuse(pb::Request::kGetRemoteStatus);
  // A refused poll keeps the last known status, so the remote still counts as on, and it leaves no
  // notice.
  model.refresh();
  EXPECT_EQ(wakes, 1);
  EXPECT_FALSE(model.notice().has_value());
  EXPECT_TRUE(model.isRemoteOn());
}

TEST_F(PhonesModel, RowsPutAsksFirstAndShowADrivingPhoneOnceWithItsWay) {
  core.answerStatus(pb::Request::kGetRemoteStatus, onWithPhones);
  // Three connected phones and three paired entries make five rows, because d1 is in both lists
  // and is merged into one. The repeated z9 is not merged: each paired entry that is not connected
  // gets its own row.
  core.answerPaired(R"(phones { id: "d1" name: "Dev's phone" paired_unix_ms: 1766000000000 }
                       phones { id: "z9" name: "Zoe's phone" paired_unix_ms: 1766000000000 }
                       phones { id: "z9" name: "twice" })");
  model.refresh();

  const auto rows = model.phoneRows();
  ASSERT_EQ(rows.size(), 5U);
  EXPECT_EQ(rows[0].state, PhoneRow::State::asking);
  EXPECT_EQ(rows[0].line(), "Asking to drive");
  EXPECT_FALSE(rows[0].isPaired);
  // Driving wins over asking for a phone that does both.
  EXPECT_EQ(rows[1].state, PhoneRow::State::driving);
  EXPECT_EQ(rows[1].line(), "Driving · Bluetooth · slower");
  EXPECT_TRUE(rows[1].isPaired);
  EXPECT_EQ(rows[2].line(), "Watching · Same network");
  EXPECT_EQ(rows[3].state, PhoneRow::State::away);
  EXPECT_TRUE(rows[3].detail.startsWith("paired ")) << rows[3].detail.toStdString();
  EXPECT_EQ(rows[4].name, "twice");

  // Only a1 counts. The status marks d1 as asking too, but it already drives.
  EXPECT_EQ(model.askCount(), 1);
  EXPECT_EQ(model.driveAsk(), (DriveAsk{"a1", "Ana's phone"}));
  EXPECT_EQ(model.driveAsk()->text(), "Ana's phone asks to drive");
  EXPECT_EQ(model.remoteStatusText(), "On · 3 phones connected");
  // Same network is ready and counts, the internet way is listed but does not count, and Bluetooth
  // without a state is left out of the total.
  EXPECT_EQ(model.waysSummary(), "Ways in · 1 of 2");
}

TEST_F(PhonesModel, StatusAndBluetoothLines) {
  struct Case {
    const char* status;
    BluetoothDoorState bluetooth;
    const char* text;
    std::optional<QString> bluetoothText;
    bool bluetoothAttention;
  };
  // The text is settled in steps: not enabled gives "Off", enabled but not on gives the engine's
  // problem or "Couldn't start", and on gives "On" with the number of phones, if any. A Bluetooth
  // line appears only in the last case, whatever the door state is, and among these cases only a
  // powered-off adapter asks for attention.
  const std::vector<Case> cases{
      {"", BluetoothDoorState::failed, "Off", std::nullopt, false},
      {"enabled: true", BluetoothDoorState::advertising, "Couldn't start", std::nullopt, false},
      {"enabled: true problem: \"Quillmere couldn't get the phone remote ready.\"", BluetoothDoorState::doorOff,
       "Quillmere couldn't get the phone remote ready.", std::nullopt, false},
      {"enabled: true on: true", BluetoothDoorState::unsupported, "On", PhonesSettingsModel::bluetoothMissing, false},
      {"enabled: true on: true connected { id: \"x\" }", BluetoothDoorState::poweredOff, "On · 1 phone connected",
       PhonesSettingsModel::bluetoothOff, true},
      {"enabled: true on: true", BluetoothDoorState::doorOff, "On", PhonesSettingsModel::bluetoothChecking, false},
  };
  for (const Case& each : cases) {
    core.answerStatus(pb::Request::kGetRemoteStatus, each.status);
    model.bluetooth = each.bluetooth;
    model.refresh();
    EXPECT_EQ(model.remoteStatusText(), each.text) << each.status;
    EXPECT_EQ(model.bluetoothText(), each.bluetoothText) << each.status;
    EXPECT_EQ(model.isBluetoothAttention(), each.bluetoothAttention) << each.status;
  }
}

TEST_F(PhonesModel, AComputerWithoutBluetoothLeDoesNotCountBluetoothAmongTheWaysIn) {
  core.answerStatus(pb::Request::kGetRemoteStatus,
                    "enabled: true on: true"
                    " ways { layer: REMOTE_LAYER_SAME_NETWORK state: REMOTE_LAYER_STATE_READY }"
                    " ways { layer: REMOTE_LAYER_BLUETOOTH state: REMOTE_LAYER_STATE_ON }");
  model.bluetooth = BluetoothDoorState::advertising;
  model.refresh();
  EXPECT_EQ(model.waysSummary(), "Ways in · 2 of 2");

  // No refresh follows, so the rows must be worked out from the door state at the time of the
  // call. Bluetooth then leaves both numbers, and "2 of 2" becomes "1 of 1" although the status
  // still reports that way as on.
  model.bluetooth = BluetoothDoorState::unsupported;
  ASSERT_EQ(model.wayRows().size(), 1U);
  EXPECT_EQ(model.wayRows()[0].id, pb::REMOTE_LAYER_SAME_NETWORK);
  EXPECT_EQ(model.waysSummary(), "Ways in · 1 of 1");
}

TEST_F(PhonesModel, TheSwitchAsksForACodeAndARefusalShowsWithoutChangingAnything) {
  core.answerStatus(pb::Request::kSetRemoteEnabled, "enabled: true on: true");
  // 299.2 seconds are left, and the countdown rounds up to 300, hence "5:00" rather than "4:59".
  core.answerOffer("ABCDE12345", start + 299'200);
  model.setRemoteEnabled(true);
  // Switching on fetches a pairing code by itself, right after the switch has been accepted.
  EXPECT_THAT(core.kinds(), ElementsAre(pb::Request::kSetRemoteEnabled, pb::Request::kMakePairingOffer));
  EXPECT_EQ(model.codeText(), "ABCDE 12345");
  EXPECT_EQ(model.countdownText(), "5:00");

  core.refuse(pb::Request::kSetRemoteEnabled);
  int wakes = 0;
  model.remote.onChange(&model, [&] { ++wakes; });
  // A refusal is both returned to the caller and kept as the notice. The remote stays enabled and
  // its observer is not woken.
  const SettingsFlip flip = model.flipSetting("phones-remote");
  EXPECT_EQ(flip, (SettingsFlip{SettingsFlip::Kind::refused, "The phone remote is off."}));
  EXPECT_TRUE(model.isRemoteEnabled());
  EXPECT_EQ(wakes, 0);
  EXPECT_EQ(model.notice(), "The phone remote is off.");

  // Off: the offer goes, and the sheet closes.
  core.answerStatus(pb::Request::kSetRemoteEnabled, "");
  // Set directly to stand for an open pairing sheet, which the flip to off must close.
  model.isPairing = true;
  EXPECT_EQ(model.flipSetting("phones-remote").kind, SettingsFlip::Kind::flipped);
  // A flip that succeeds also clears the notice left by the refusal before it.
  EXPECT_FALSE(model.notice().has_value());
  EXPECT_FALSE(model.offer().has_value());
  EXPECT_FALSE(model.isPairing());
  EXPECT_EQ(model.flipSetting("phones-ways").kind, SettingsFlip::Kind::notHere);

  // Accepted but unchanged.
  core.answerStatus(pb::Request::kSetRemoteEnabled, "");
  // Puts the model back to enabled, so the next flip asks for off. The core accepts but answers
  // with a status that is still enabled, and the flip must report that as refused.
  model.remote = message<pb::RemoteStatus>("enabled: true");
  core.answerStatus(pb::Request::kSetRemoteEnabled, "enabled: true");
  EXPECT_EQ(model.flipSetting("phones-remote"), (SettingsFlip{SettingsFlip::Kind::refused, didNotChangeText}));
}

TEST_F(PhonesModel, TheCountdownRunsOutAndANewCodeReplacesTheOld) {
  core.answerStatus(pb::Request::kGetRemoteStatus, "enabled: true on: true");
  model.refresh();
  core.answerOffer("ABCDE12345", start + 61'000);
  model.beginPairing();
  EXPECT_EQ(model.countdownText(), "1:01");
  EXPECT_EQ(model.pairingQR(), "quillmere://pair?code=ABCDE12345");
  EXPECT_EQ(model.pairingQRCode()->size(), 0U);
  EXPECT_EQ(model.pairingQRImage()->width(), model.pairingQRImage()->height());
  // Kept for comparison with the picture of the next code.
  const QImage first = *model.pairingQRImage();

  // Leaves 0.2 seconds, which round up to "0:01". The next 0.2 seconds land exactly on the expiry
  // time, and that moment already counts as expired.
  clock.advance(Seconds(60.8));
  EXPECT_EQ(model.countdownText(), "0:01");
  clock.advance(Seconds(0.2));
  EXPECT_EQ(model.countdownText(), "Expired");
  EXPECT_TRUE(model.isCodeExpired());
  // An expired code yields neither text nor picture, so nobody can scan it.
  EXPECT_FALSE(model.pairingQR().has_value());
  EXPECT_FALSE(model.pairingQRImage().has_value());

  core.answerOffer("XYZ", start + 400'000);
  model.makeCode();
  EXPECT_EQ(model.codeText(), "XYZ");
  EXPECT_FALSE(model.isCodeExpired());
  // The new code is drawn afresh, not the one kept from before.
  const QImage next = *model.pairingQRImage();
  EXPECT_NE(next, first);
  // Drawing the same text directly, with the same correction and quiet zone, proves that the
  // picture belongs to the new code and not merely that it differs from the old one.
  EXPECT_EQ(next, QRImage::image(*model.pairingQR(), PhonesSettingsModel::pairingQRCorrection,
                                QRImage::standardQuietZone));

  // A refused code keeps the old offer and says why.
  core.refuse(pb::Request::kMakePairingOffer);
  model.makeCode();
  EXPECT_EQ(model.codeText(), "XYZ");
  EXPECT_EQ(model.notice(), "The phone remote is off.");

  // The remote seen off ends the sheet and drops the offer.
  core.answerStatus(pb::Request::kGetRemoteStatus, "enabled: true");
  model.refresh();
  EXPECT_FALSE(model.isPairing());
  EXPECT_FALSE(model.offer().has_value());
}

TEST_F(PhonesModel, DrivingAsksAndForgettingGoThroughTheEngine) {
  core.answerStatus(pb::Request::kGetRemoteStatus, onWithPhones);
  // The answer carries a whole status, which the model takes over: a1 shows as driving without a
  // refresh in between.
  core.answerStatus(pb::Request::kSetPhoneDriver, "enabled: true on: true connected { id: \"a1\" driving: true }");
  model.refresh();
  model.letDrive("a1");
  EXPECT_EQ(core.sent.back().set_phone_driver().id(), "a1");
  EXPECT_EQ(model.phoneRows().front().state, PhoneRow::State::driving);
  model.takeBackDriving();
  EXPECT_EQ(core.sent.back().set_phone_driver().id(), "");

  core.refuse(pb::Request::kDeclineDriveAsk);
  // Unlike a refused poll, a refused decline is shown to the user.
  model.notNow("a1");
  EXPECT_EQ(model.notice(), "The phone remote is off.");

  const std::size_t before = core.sent.size();
  // Nothing has been picked with askForget() yet, so confirming sends no request.
  model.confirmForget();
  EXPECT_EQ(core.sent.size(), before);

  // The answer to forgetting holds the phones that remain paired. The paired list is scripted to
  // match, so asking for it afterwards gives the same result.
  core.answers[pb::Request::kForgetPhone] = [](const pb::Request&) {
    return message<pb::Response>(R"(forget_phone { phones { id: "k" name: "Kept" } })");
  };
  core.answerPaired(R"(phones { id: "k" name: "Kept" })");
  model.askForget("d1");
  model.confirmForget();
  // The count taken earlier is the index of the first request sent since then.
  EXPECT_EQ(core.sent[before].forget_phone().id(), "d1");
  EXPECT_FALSE(model.confirmingForget().has_value());
  EXPECT_FALSE(model.notice().has_value());
  ASSERT_EQ(model.paired().size(), 1U);
  EXPECT_EQ(model.paired()[0].name(), "Kept");
}

TEST_F(PhonesModel, SearchRowsLeaveOutTheWaysWhileNoneIsOffered) {
  // No status with ways has arrived yet, so the row for them is missing. It becomes the third row
  // after the refresh.
  EXPECT_EQ(model.settingsSearchRows().size(), 2U);
  core.answerStatus(pb::Request::kGetRemoteStatus, onWithPhones);
  model.refresh();
  const auto rows = model.settingsSearchRows();
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[1].shownValue(), "On");
  EXPECT_EQ(rows[2].target, "phones-ways-row");
  EXPECT_EQ(rows[2].value, "1 of 2");
}

}  // namespace
}  // namespace qlm
