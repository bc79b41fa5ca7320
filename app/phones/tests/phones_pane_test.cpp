/*
 * Runs the real pane and model in the settings drawer against a scripted core and a clock moved by
 * hand. Answers must be scripted before the click or the opening that asks for them. Each test
 * then reads the views by id and, where a button should reach the engine, looks at the requests
 * that the core recorded.
 */
#include "app/phones/phones_pane.h"

#include <gtest/gtest.h>

#include <set>

#include "models/phones/phones_settings_model.h"
#include "tests/support/models/scripted_core.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using qlm_test::message;

// Three connected phones, one for each state with a line of its own: asking, driving and watching.
// Dev's phone also carries the slower mark, and Ana's has no layer.
constexpr const char* phonesOn = R"(
  enabled: true on: true port: 47862
  connected { id: "a1" name: "Ana's phone" asking: true }
  connected { id: "d1" name: "Dev's phone" driving: true layer: REMOTE_LAYER_BLUETOOTH slower: true }
  connected { id: "w1" name: "Wes's phone" layer: REMOTE_LAYER_SAME_NETWORK }
  ways { layer: REMOTE_LAYER_SAME_NETWORK state: REMOTE_LAYER_STATE_READY }
  ways { layer: REMOTE_LAYER_BLUETOOTH state: REMOTE_LAYER_STATE_ON })";

// The engine's drawing of a code: one rectangle to each dark module.
pb::QrCode drawnLike(const QString& text) {
  // Drawn without a border, as drawQR() adds the quiet zone itself. The text has to be one that
  // can be encoded, because the result is used without a check.
  const QImage image = *QRImage::image(text, QRImage::Correction::low, 0);
  pb::QrCode code;
  code.set_size(std::uint32_t(image.width()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Only pure black counts as a dark module; each becomes a rectangle of one by one.
      if (qGray(image.pixel(x, y)) != 0) continue;
      auto& dark = *code.add_dark();
      dark.set_x(std::uint32_t(x));
      dark.set_y(std::uint32_t(y));
      dark.set_w(1);
      dark.set_h(1);
    }
  }
  return code;
}

class PhonesPane : public testing::Test {
 protected:
  // Scripts the core before any test opens the pane. Zoe's phone is in the paired list but not
  // among the connected ones, which gives the rows one phone that is away.
  PhonesPane() {
    clock.setWallNow(QDateTime::fromMSecsSinceEpoch(start));
    core.answerStatus(pb::Request::kGetRemoteStatus, phonesOn);
    core.answerPaired(R"(phones { id: "d1" name: "Dev's phone" }
                         phones { id: "a1" name: "Ana's phone" }
                         phones { id: "z9" name: "Zoe's phone" paired_unix_ms: 1766000000000 })");
    core.answers[pb::Request::kMakePairingOffer] = [this](const pb::Request&) {
      pb::Response response;
      auto& offer = *response.mutable_make_pairing_offer();
      // The running number makes each link, and so each drawing, different, and lets a test count
      // the offers made. The first link ends in XAB1.
      offer.set_qr("quillmere://pair?c=K7PQ2M9XAB" + std::to_string(++codes));
      offer.set_code("K7PQ2M9XAB");
      // The expiry is tied to the fixed start and not to the clock: 300'000 ms after it, which is
      // a countdown of 5:00 at the start.
      offer.set_expires_unix_ms(std::uint64_t(start) + 300'000);
      *offer.mutable_qr_code() = drawnLike(QString::fromStdString(offer.qr()));
      return response;
    };
  }

  void open() {
    ui.show(settingsDrawerView({phonesPane(model)}, {}, [] {}), {900, 860});
  }

  static constexpr std::int64_t start = 1'767'000'000'000;
  qlm_test::ScriptedCore core;
  ManualScheduler clock;
  // Declared after the core and the clock that it is built on, and before ui, so that the views
  // are destroyed ahead of the model they read.
  PhonesSettingsModel model{core, clock};
  qlm_test::UiDriver ui;
  int codes = 0;
};

TEST_F(PhonesPane, ShowsEachPhoneWithItsWayAndSendsWhatItsButtonsAsk) {
  open();
  ASSERT_TRUE(ui.waitForText("phones-status", "On · 3 phones connected"));
  EXPECT_EQ(ui.text("phones-row-a1-line"), "Asking to drive");
  EXPECT_EQ(ui.text("phones-row-d1-line"), "Driving · Bluetooth · slower");
  EXPECT_EQ(ui.text("phones-row-w1-line"), "Watching · Same network");
  EXPECT_TRUE(ui.text("phones-row-z9-line").startsWith("paired "));
  EXPECT_EQ(ui.text("phones-ways-count"), "2 of 2");
  EXPECT_TRUE(ui.exists("phones-row-d1-take-back"));
  ui.screenshot("phones-pane-rows");

  // The new status comes back as the answer to the driver request itself, so Ana's row changes
  // without a further status being scripted.
  core.answerStatus(pb::Request::kSetPhoneDriver,
                    "enabled: true on: true connected { id: \"a1\" name: \"Ana's phone\" driving: true }");
  ui.click("phones-row-a1-let-drive");
  EXPECT_EQ(core.sent.back().set_phone_driver().id(), "a1");
  ASSERT_TRUE(ui.waitForText("phones-row-a1-line", "Driving"));

  // A refusal shows as the pane's notice.
  core.refuse(pb::Request::kSetPhoneDriver);
  ui.click("phones-row-a1-take-back");
  ASSERT_TRUE(ui.waitForText("phones-notice", "The phone remote is off."));

  core.answers[pb::Request::kForgetPhone] = [](const pb::Request&) {
    return message<pb::Response>(R"(forget_phone { phones { id: "a1" name: "Ana's phone" } })");
  };
  ui.click("phones-row-z9-more").click("phones-row-z9-forget");
  ASSERT_TRUE(ui.waitFor("phones-row-z9-forget-confirm"));
  // Marks where the next request will land. Cancelling must leave the count as it is, and after
  // confirming, the entry at this index is the first one sent, whatever follows it.
  const std::size_t before = core.sent.size();
  ui.click("phones-row-z9-forget-cancel");
  EXPECT_EQ(core.sent.size(), before);
  ui.click("phones-row-z9-more").click("phones-row-z9-forget").click("phones-row-z9-forget-confirm");
  EXPECT_EQ(core.sent[before].forget_phone().id(), "z9");
}

TEST_F(PhonesPane, ThePairingPlateDrawsTheCodeSharpAndMakesANewOneOnceItExpires) {
  open();
  ui.click("phones-pair");
  ASSERT_TRUE(ui.waitForText("phones-code", "K7PQ2 M9XAB"));
  EXPECT_EQ(ui.text("phones-countdown"), "5:00");

  const QImage qr = ui.widget("phones-qr")->grab().toImage();
  // Collects each grey level in the grabbed picture. Exactly 0 and 255 may occur; one blended
  // pixel adds a third value and fails the test.
  std::set<int> greys;
  for (int y = 0; y < qr.height(); ++y) {
    for (int x = 0; x < qr.width(); ++x) greys.insert(qGray(qr.pixel(x, y)));
  }
  EXPECT_EQ(greys, (std::set<int>{0, 255})) << "a smoothed edge blurs the modules";
  ui.screenshot("phones-pairing");

  // Leaves one second of the 300, so the next step checks the very moment of expiry.
  clock.advance(Seconds(299));
  ASSERT_TRUE(ui.waitForText("phones-countdown", "0:01"));
  clock.advance(Seconds(1));
  ASSERT_TRUE(ui.waitForText("phones-countdown", "Expired"));
  EXPECT_TRUE(ui.waitFor("phones-qr-expired"));

  // Needed because the scripted offer expires at the same fixed time on each call. Without turning
  // the clock back, the new code would be expired from the start.
  clock.setWallNow(QDateTime::fromMSecsSinceEpoch(start));
  ui.click("phones-new-code");
  EXPECT_TRUE(ui.waitFor("phones-qr"));
  // One offer came from the pair button and one from the new code button; expiry alone asked for
  // none.
  EXPECT_EQ(codes, 2);

  ui.click("phones-done");
  EXPECT_TRUE(ui.waitForGone("phones-pairing"));
  EXPECT_FALSE(model.isPairing());
}

// Joins when the test says so.
class HandWiFi final : public WiFiJoining {
 public:
  std::vector<QString> joins;
  // Holds the answer to the last join until the test calls it, so the state in between can be
  // looked at.
  std::function<void(bool)> pending;

  [[nodiscard]] bool canJoin() const override { return true; }
  [[nodiscard]] std::optional<QString> currentNetwork() const override { return "Home"; }
  void join(const QString& name, const QString&, std::function<void(bool)> done) override {
    joins.push_back(name);
    pending = std::move(done);
  }
  void rejoin(const std::optional<QString>&, bool) override {}
};

TEST_F(PhonesPane, APhoneOnBluetoothOffersItsHotspotOnItsRowAndTheBluetoothLineSaysWhatTheDoorDoes) {
  HandWiFi wifi;
  NoLocationNeeded location;
  // Adding to the text adds to the repeated field, so Hal's phone joins the three others as a
  // fourth.
  core.answerStatus(pb::Request::kGetRemoteStatus, std::string(phonesOn) + R"(
    connected { id: "h1" name: "Hal's phone" layer: REMOTE_LAYER_BLUETOOTH hotspot { name: "Hal's hotspot" password: "pw" } })");
  PhonesSettingsModel offering{core, wifi, location, clock};
  offering.bluetooth = BluetoothDoorState::advertising;
  ui.show(settingsDrawerView({phonesPane(offering)}, {}, [] {}), {1440, 900});
  ASSERT_TRUE(ui.waitForText("phones-row-h1-hotspot-name", "Hal's hotspot"));
  EXPECT_EQ(ui.text("phones-row-h1-hotspot-note"), HotspotJoinModel::offerNote);
  // Dev's phone is on Bluetooth too but names no hotspot, so Bluetooth alone must not bring up the
  // offer.
  EXPECT_FALSE(ui.exists("phones-row-d1-hotspot"));
  EXPECT_EQ(ui.text("phones-bluetooth"), PhonesSettingsModel::bluetoothOn);
  // Bluetooth is one of the ways in, so its line does not name it a second time.
  EXPECT_FALSE(ui.exists("phones-bluetooth-heading"));
  ui.screenshot("phones-pane-hotspot");

  ui.click("phones-row-h1-join-hotspot");
  EXPECT_EQ(wifi.joins, std::vector<QString>{"Hal's hotspot"});
  ASSERT_TRUE(ui.waitForText("phones-row-h1-hotspot-note", HotspotJoinModel::joiningNote));
  // Empties pending before the call, so a join started from within the callback would not have its
  // own answer wiped.
  std::exchange(wifi.pending, {})(true);
  EXPECT_TRUE(ui.waitForGone("phones-row-h1-hotspot"));

  offering.bluetooth = BluetoothDoorState::poweredOff;
  EXPECT_TRUE(ui.waitForText("phones-bluetooth", PhonesSettingsModel::bluetoothOff));
  // A computer with no Bluetooth LE lists no such way, and the line names what it is about.
  offering.bluetooth = BluetoothDoorState::unsupported;
  EXPECT_TRUE(ui.waitForText("phones-bluetooth", PhonesSettingsModel::bluetoothMissing));
  // The scripted status still lists Bluetooth as a way, so it is the unsupported door that must
  // take it off the list and bring the heading back.
  EXPECT_TRUE(ui.exists("phones-bluetooth-heading"));
}

}  // namespace
}  // namespace qlm
