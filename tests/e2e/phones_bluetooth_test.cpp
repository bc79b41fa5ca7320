// The Bluetooth way in of the real program, over a stand-in bluetoothd on the desktop's private
// system bus: the pane's Bluetooth line for each thing Bluetooth can be, and the advertisement that
// follows the remote's switch.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "models/phones/phones_settings_model.h"
#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/radio/bluez_stand_in.h"
#include "tests/support/radio/network_manager_stand_in.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

using Model = qlm::PhonesSettingsModel;

// The switch is clicked, not set, so this expects a remote that starts off, as it does in a fresh
// home. The ASSERTs return from this helper alone: on failure the test is marked failed, but the
// caller carries on.
void turnTheRemoteOn(RemoteDriver& ui) {
  ui.press("ctrl+comma");
  ASSERT_TRUE(ui.waitFor("settings-drawer"));
  if (!ui.find("phones-remote-switch")) ui.click("settings-pane-phones");
  ui.click("phones-remote-switch");
  ASSERT_TRUE(ui.waitForTextContaining("phones-status", "On")) << qlm::utf8(ui.element("phones-status").text);
}

TEST(PhonesBluetooth, APoweredAdapterAdvertisesWhileTheRemoteIsOnAndThePaneSaysSo) {
  BluezStandIn bluez;
  TestCore home;
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  turnTheRemoteOn(ui);
  ASSERT_TRUE(ui.waitForText("phones-bluetooth", Model::bluetoothOn))
      << qlm::utf8(ui.element("phones-bluetooth").text);
  // Once the door has its record the engine lists the way in, ready: no phone has come in by it.
  EXPECT_TRUE(ui.waitForText("phones-way-6", "Bluetooth, Ready")) << qlm::utf8(ui.element("phones-way-6").text);
  EXPECT_TRUE(bluez.isAdvertising());
  // The whole list is compared, so a second UUID beside the door's own would fail too.
  EXPECT_EQ(bluez.advertisement().value("ServiceUUIDs").toStringList(),
            QStringList{qlm::BluetoothDoor::serviceUUID});
  ui.screenshot("phones-bluetooth-running");

  // The adapter loses and regains power while the remote stays on, so the line has to follow the
  // adapter without anyone touching the switch.
  bluez.setPowered(false);
  EXPECT_TRUE(ui.waitForText("phones-bluetooth", Model::bluetoothOff));
  bluez.setPowered(true);
  EXPECT_TRUE(ui.waitForText("phones-bluetooth", Model::bluetoothOn));

  // Turning the remote off withdraws the service.
  ui.click("phones-remote-switch");
  ASSERT_TRUE(ui.waitForText("phones-status", "Off"));
  EXPECT_TRUE(wait_for([&] { return !bluez.isAdvertising() && !bluez.isRegistered(); }));

  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

TEST(PhonesBluetooth, APhoneOnTheStandInPairsAndDrives) {
  BluezStandIn bluez;
  TestCore home;
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  turnTheRemoteOn(ui);
  ASSERT_TRUE(ui.waitForText("phones-bluetooth", Model::bluetoothOn));
  ui.click("phones-pair");
  ASSERT_TRUE(ui.waitFor("phones-qr"));
  const QRect qr = ui.element("phones-qr").rect;
  const TempDir folder;
  const QString file = QString::fromStdString((folder.path() / "qr.png").string());
  // Cut down to the code alone, then tripled without smoothing, which keeps the edges of the
  // squares hard for the reader: 200 pixels across become 600.
  ASSERT_TRUE(ui.screenshot("phones-bluetooth-pairing")
                  .copy(qr)
                  .scaled(qr.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
                  .save(file));
  // With --raw, zbarimg prints the content without the symbology name before it, and trimming
  // takes off the line end, leaving just the link.
  const auto link = parse_pairing_link(qlm::utf8(runTool("zbarimg", {"--raw", "-q", file}).trimmed()));
  ASSERT_TRUE(link);

  const QString rx = bluez.characteristic(qlm::BluetoothDoor::rxUUID);
  // The subscription comes before the phone writes anything, so replies already have a way back.
  // An empty string means that no error came.
  ASSERT_EQ(bluez.subscribe(1, bluez.characteristic(qlm::BluetoothDoor::txUUID), 185), "");
  auto pipe = std::make_shared<ChunkPipe>(
      [&](std::string chunk) { return bluez.write(1, rx, QByteArray::fromStdString(chunk)).isEmpty(); }, 182);
  std::atomic<bool> listening = true;
  // Replies are delivered from a thread of their own because the greeting and the call below wait
  // for them on this one. Until the join, checks are EXPECTs: an ASSERT that returned early would
  // destroy a joinable thread, which ends the whole test process.
  std::thread notifications([&] {
    while (listening) {
      const auto chunk = bluez.notification(1, std::chrono::milliseconds(100));
      if (chunk && !chunk->isEmpty()) pipe->deliver(chunk->toStdString());
    }
  });
  TestPhone phone("Ruth's phone");
  phone.use(pipe);
  EXPECT_TRUE(phone.greet(link->key, link->code));
  EXPECT_TRUE(phone.call(pb::envelope(pb::ListSongsRequest{})));
  EXPECT_TRUE(ui.waitForTextContaining("phones-status", "1 phone connected"));
  EXPECT_TRUE(ui.waitForText("status-phone", "Ruth's phone · Bluetooth · slower"))
      << qlm::utf8(ui.element("status-phone").text);
  ui.screenshot("phones-bluetooth-driving");
  listening = false;
  notifications.join();

  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

// A phone that pairs by the code on the screen and talks over the stand-in's Bluetooth.
class BluetoothPhone {
 public:
  // A constructor can't use ASSERT, so a step that fails before the greeting just returns and
  // leaves isPaired false. Tests must check isPaired before they use the phone.
  BluetoothPhone(BluezStandIn& bluez, RemoteDriver& ui) : bluez_(bluez) {
    ui.click("phones-pair");
    if (!ui.waitFor("phones-qr")) return;
    const QRect qr = ui.element("phones-qr").rect;
    const TempDir folder;
    const QString file = QString::fromStdString((folder.path() / "qr.png").string());
    ui.screenshot("phones-bluetooth-pairing")
        .copy(qr)
        .scaled(qr.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
        .save(file);
    const auto link = parse_pairing_link(qlm::utf8(runTool("zbarimg", {"--raw", "-q", file}).trimmed()));
    if (!link) return;
    const QString rx = bluez.characteristic(qlm::BluetoothDoor::rxUUID);
    if (!bluez.subscribe(1, bluez.characteristic(qlm::BluetoothDoor::txUUID), 185).isEmpty()) return;
    pipe_ = std::make_shared<ChunkPipe>(
        [this, rx](std::string chunk) {
          return bluez_.write(1, rx, QByteArray::fromStdString(chunk)).isEmpty();
        },
        182);
    notifications_ = std::thread([this] {
      while (listening_) {
        const auto chunk = bluez_.notification(1, std::chrono::milliseconds(100));
        if (chunk && !chunk->isEmpty()) pipe_->deliver(chunk->toStdString());
      }
    });
    phone.use(pipe_);
    // Pairing counts only once a request has also been answered; if the greeting fails, the call
    // isn't tried.
    isPaired = phone.greet(link->key, link->code).has_value() &&
               phone.call(pb::envelope(pb::ListSongsRequest{})).has_value();
    ui.click("phones-done");
  }
  ~BluetoothPhone() { leave(); }
  // The thread is joined before the connection is dropped and before the members it reads are
  // destroyed. It may never have started, if the constructor returned early, hence the check for
  // joinable.
  void leave() {
    listening_ = false;
    if (notifications_.joinable()) notifications_.join();
    bluez_.hangUp(1);
  }

  TestPhone phone{"Ruth's phone"};
  bool isPaired = false;

 private:
  BluezStandIn& bluez_;
  std::shared_ptr<ChunkPipe> pipe_;
  std::atomic<bool> listening_ = true;
  std::thread notifications_;
};

// The computer begins on Home, which has a kept profile. The hotspot is in range but has none, so
// joining it takes the password from the phone's offer.
struct Air {
  NetworkManagerStandIn network;
  Air() {
    network.keepProfile("Home");
    network.with([&] {
      network.inRange = {"Home", "Ruth's hotspot"};
      network.passwords = {{"Ruth's hotspot", "pw-5531-never-kept"}};
      network.current = "Home";
    });
  }
};

// The name and password have to match those in Air, or the join can't succeed.
constexpr auto offer = R"({"t":"hotspot","wifi":"Ruth's hotspot","pass":"pw-5531-never-kept"})";

// Whether any file under the folder holds the text.
bool anyFileHolds(const QString& folder, const QByteArray& text) {
  // Hidden is needed to reach dot files and what lies in dot folders, where programs usually keep
  // their settings.
  QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) return true;
  }
  return false;
}

TEST(PhonesBluetooth, APhoneOffersItsHotspotWhichIsJoinedForTheVisitOnlyAndNeverWrittenDown) {
  BluezStandIn bluez;
  Air air;
  TestCore home;
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  turnTheRemoteOn(ui);
  ASSERT_TRUE(ui.waitForText("phones-bluetooth", Model::bluetoothOn));
  // Held by pointer so that the phone can leave in the middle of the test.
  auto visitor = std::make_unique<BluetoothPhone>(bluez, ui);
  ASSERT_TRUE(visitor->isPaired);
  const QString row = "phones-row-" + QString::fromStdString(visitor->phone.id());
  visitor->phone.send_control(offer);
  ASSERT_TRUE(ui.waitForText(row + "-hotspot-name", "Ruth's hotspot"));
  ui.screenshot("phones-hotspot-offer");
  ui.click(row + "-join-hotspot");
  ASSERT_TRUE(ui.waitForGone(row + "-hotspot"));
  air.network.with([&] {
    // This ASSERT leaves only the lambda, but that is enough to guard the index on the next line.
    ASSERT_EQ(air.network.joins.size(), 1U);
    // NetworkManager keeps a volatile profile in memory only and drops it once the connection
    // ends.
    EXPECT_EQ(air.network.joins[0].options.value("persist").toString(), "volatile");
    EXPECT_EQ(air.network.current, "Ruth's hotspot");
    for (const auto& profile : air.network.profiles) {
      // Security settings may appear only in a volatile profile; a lasting one that has them
      // fails.
      EXPECT_TRUE(profile.isVolatile || !profile.settings.contains("802-11-wireless-security"));
    }
  });

  // The phone leaves: this computer goes back to the network it was on.
  visitor.reset();
  // Exactly one activation is expected: the hotspot shows up under joins, and the return to Home
  // is the only entry here.
  EXPECT_TRUE(wait_for([&] {
    return air.network.with([&] { return air.network.activations == std::vector<QString>{"Home"}; });
  }));

  program.signal(SIGTERM);
  // The log and the files are searched after the exit, so whatever is written while quitting
  // counts as well.
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_FALSE(program.log().contains("pw-5531-never-kept"));
  EXPECT_FALSE(anyFileHolds(qEnvironmentVariable("HOME"), "pw-5531-never-kept"));
}

TEST(PhonesBluetooth, QuittingWhileTheHotspotIsBeingJoinedTakesLessThanTwoSeconds) {
  BluezStandIn bluez;
  Air air;
  // Set before the program starts, so the join is still pending when the signal arrives.
  air.network.with([&] { air.network.holdsJoins = true; });
  TestCore home;
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  turnTheRemoteOn(ui);
  ASSERT_TRUE(ui.waitForText("phones-bluetooth", Model::bluetoothOn));
  BluetoothPhone visitor(bluez, ui);
  ASSERT_TRUE(visitor.isPaired);
  const QString row = "phones-row-" + QString::fromStdString(visitor.phone.id());
  visitor.phone.send_control(offer);
  ASSERT_TRUE(ui.waitFor(row + "-join-hotspot"));
  ui.click(row + "-join-hotspot");
  // Seeing this note first makes sure that the quit falls during the join and not before it.
  ASSERT_TRUE(ui.waitForText(row + "-hotspot-note", "Joining…"));

  const auto began = std::chrono::steady_clock::now();
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0);
  ASSERT_TRUE(program.endedAt());
  // Measured to the moment the program ended, not to when the wait noticed. The limit grows with
  // the sanitizer factor: a factor of 3 would allow six seconds.
  EXPECT_LT(*program.endedAt() - began, std::chrono::seconds(2) * sanitizer_slowdown);
}

TEST(PhonesBluetooth, NoBluetoothdAndARefusedRegistrationEachHaveTheirOwnLine) {
  struct Case {
    const char* name;
    bool hasBluez;
    QString error;
    const char* line;
  };
  for (const Case& each :
       {Case{"no bluetoothd", false, {}, Model::bluetoothMissing},
        Case{"denied", true, "org.freedesktop.DBus.Error.AccessDenied", Model::bluetoothNotAllowed},
        Case{"refused", true, "org.bluez.Error.Failed", Model::bluetoothFailed}}) {
    SCOPED_TRACE(each.name);
    std::optional<BluezStandIn> bluez;
    if (each.hasBluez) bluez.emplace(true, true, each.error);
    TestCore home;
    home.close();
    RunningProgram program(home);
    RemoteDriver ui(program);
    turnTheRemoteOn(ui);
    // An EXPECT, so that after a wrong line the program is still told to quit and the other cases
    // still run.
    EXPECT_TRUE(ui.waitForText("phones-bluetooth", each.line))
        << qlm::utf8(ui.element("phones-bluetooth").text);
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  }
}

}  // namespace
}  // namespace qlm_test
