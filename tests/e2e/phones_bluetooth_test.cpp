// The Bluetooth way in of the real program, over a stand-in bluetoothd on the desktop's private
// system bus: the pane's Bluetooth line for each thing Bluetooth can be, and the advertisement that
// follows the remote's switch.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>

#include "models/phones/phones_settings_model.h"
#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/radio/bluez_stand_in.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

using Model = qlm::PhonesSettingsModel;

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
  // The engine counts the way in as on once the door has its record.
  EXPECT_TRUE(ui.waitForText("phones-way-6", "Bluetooth, On")) << qlm::utf8(ui.element("phones-way-6").text);
  EXPECT_TRUE(bluez.isAdvertising());
  EXPECT_EQ(bluez.advertisement().value("ServiceUUIDs").toStringList(),
            QStringList{qlm::BluetoothDoor::serviceUUID});
  ui.screenshot("phones-bluetooth-running");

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
  ASSERT_TRUE(ui.screenshot("phones-bluetooth-pairing")
                  .copy(qr)
                  .scaled(qr.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation)
                  .save(file));
  const auto link = parse_pairing_link(qlm::utf8(runTool("zbarimg", {"--raw", "-q", file}).trimmed()));
  ASSERT_TRUE(link);

  const QString rx = bluez.characteristic(qlm::BluetoothDoor::rxUUID);
  ASSERT_EQ(bluez.subscribe(1, bluez.characteristic(qlm::BluetoothDoor::txUUID), 185), "");
  auto pipe = std::make_shared<ChunkPipe>(
      [&](std::string chunk) { return bluez.write(1, rx, QByteArray::fromStdString(chunk)).isEmpty(); }, 182);
  std::atomic<bool> listening = true;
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
    EXPECT_TRUE(ui.waitForText("phones-bluetooth", each.line))
        << qlm::utf8(ui.element("phones-bluetooth").text);
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  }
}

}  // namespace
}  // namespace qlm_test
