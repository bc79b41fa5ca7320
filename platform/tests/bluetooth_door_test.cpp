/*
 * Drives `BluetoothDoor` between two fakes: `FakeEngine` plays the engine, and `BluezStandIn`
 * plays bluetoothd and the phones. A test acts as a numbered phone and looks at what the engine
 * was asked, or signals from the engine and looks at what the phone is told. Link 0 carries the
 * engine's own on and off reports, and links from 1 up carry phones. The sides meet
 * asynchronously, so many checks first wait with `eventually` or `Door::reaches`.
 */
#include "platform/bluetooth/bluetooth_door.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "tests/support/qt_test.h"
#include "tests/support/radio/bluez_stand_in.h"

namespace qlm {
namespace {

using qlm_test::BluezStandIn;
using qlm_test::eventually;

// The engine's side of the links, as its entry points behave, with what the door asked of it.
class FakeEngine final : public BleEngine {
 public:
  std::mutex mutex;
  std::vector<std::uint32_t> opened;  // the largest write of each link, in order of its id
  std::vector<std::pair<std::uint64_t, QByteArray>> received;
  std::vector<std::uint64_t> closed;
  bool isOn = false;
  QByteArray info = R"({"name":"Front of house"})";

  [[nodiscard]] bool isAvailable() const override { return true; }

  QlmStatus registerBridge(QlmBleSendCallback send, void* user) override {
    {
      // The lock ends with this block because `turnOn()` and `turnOff()` take it again in
      // `signal()`, and a `std::mutex` taken twice by one thread deadlocks.
      const std::scoped_lock lock(mutex);
      send_ = send;
      user_ = user;
    }
    // A new listener hears the present state at once, as a report on link 0; unregistering with
    // null reports nothing.
    if (send != nullptr) isOn ? turnOn() : turnOff();
    return QLM_OK;
  }
  QlmStatus open(std::uint32_t largest, std::uint64_t* link) override {
    const std::scoped_lock lock(mutex);
    if (!isOn) return QLM_ERR_NOT_FOUND;
    // The id is the new size of the list, so the first link is 1 and 0 stays free for the engine's
    // own reports.
    opened.push_back(largest);
    *link = opened.size();
    return QLM_OK;
  }
  QlmStatus receive(std::uint64_t link, const std::uint8_t* bytes, std::uint64_t size) override {
    const std::scoped_lock lock(mutex);
    if (std::ranges::find(closed, link) != closed.end() || link == 0 || link > opened.size())
      return QLM_ERR_NOT_FOUND;
    received.emplace_back(link, QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)));
    return QLM_OK;
  }
  QlmStatus close(std::uint64_t link) override {
    const std::scoped_lock lock(mutex);
    closed.push_back(link);
    return QLM_OK;
  }

  void turnOn() {
    isOn = true;
    signal(0, info);
  }
  void turnOff() {
    isOn = false;
    signal(0, {});
  }
  // Empty bytes mean off on link 0 and the end of the link on any other. The callback runs with
  // the mutex held, so it must not call back into this engine on the same thread; in return,
  // `registerBridge()` cannot swap the callback in the middle of a call.
  void signal(std::uint64_t link, const QByteArray& bytes) {
    const std::scoped_lock lock(mutex);
    if (send_)
      send_(user_, link,
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::uint64_t(bytes.size())});
  }
  // The result is returned by value, so what a test compares is a copy taken under the lock.
  // `what` must not call a member that locks.
  template <class Read>
  auto read(Read what) {
    const std::scoped_lock lock(mutex);
    return what();
  }

 private:
  QlmBleSendCallback send_ = nullptr;
  void* user_ = nullptr;
};

// `engine` is declared before `door`, which is built on it, so the door is destroyed while its
// engine still exists.
struct Door {
  FakeEngine engine;
  BluetoothDoor door{engine};
  std::vector<BluetoothDoorState> states;

  Door() {
    door.onStateChange = [this](BluetoothDoorState state) { states.push_back(state); };
  }
  // Only the latest state counts: one that came and went between two polls is missed, and one that
  // already holds succeeds at once. To see a state return, wait first for the one in between, as
  // the tests do with `doorOff`.
  bool reaches(BluetoothDoorState state) {
    return eventually([&] { return !states.empty() && states.back() == state; });
  }
};

TEST(BluetoothDoor, AdvertisesOnlyWhileTheRemoteIsOnAndWithdrawsWhenItGoesOff) {
  BluezStandIn bluez;
  Door door;
  ASSERT_TRUE(door.door.start());
  QCoreApplication::processEvents();
  EXPECT_EQ(door.door.state(), BluetoothDoorState::doorOff);
  EXPECT_EQ(bluez.registrations(), 0);

  door.engine.turnOn();
  ASSERT_TRUE(door.reaches(BluetoothDoorState::advertising));
  // The first change on record is `checking`, so the earlier off report, which changed nothing,
  // must not have been announced.
  EXPECT_EQ(door.states.front(), BluetoothDoorState::checking);
  EXPECT_TRUE(bluez.isRegistered());
  EXPECT_EQ(bluez.advertisement().value("ServiceUUIDs").toStringList(),
            QStringList{BluetoothDoor::serviceUUID});
  EXPECT_EQ(bluez.advertisement().value("LocalName").toString(), "Front of house");
  for (const char* uuid : {BluetoothDoor::rxUUID, BluetoothDoor::txUUID, BluetoothDoor::infoUUID}) {
    EXPECT_FALSE(bluez.characteristic(uuid).isEmpty()) << uuid;
  }

  door.engine.turnOff();
  ASSERT_TRUE(door.reaches(BluetoothDoorState::doorOff));
  ASSERT_TRUE(eventually([&] { return !bluez.isAdvertising() && !bluez.isRegistered(); }));

  // A name-less info value advertises the service alone.
  door.engine.info = "{}";
  door.engine.turnOn();
  ASSERT_TRUE(door.reaches(BluetoothDoorState::advertising));
  EXPECT_FALSE(bluez.advertisement().contains("LocalName"));
}

TEST(BluetoothDoor, MovesChunksBetweenOnePhoneAndTheEngine) {
  BluezStandIn bluez;
  Door door;
  door.engine.isOn = true;
  ASSERT_TRUE(door.door.start());
  ASSERT_TRUE(door.reaches(BluetoothDoorState::advertising));
  const QString rx = bluez.characteristic(BluetoothDoor::rxUUID);
  const QString tx = bluez.characteristic(BluetoothDoor::txUUID);

  ASSERT_EQ(bluez.subscribe(1, tx, 185), "");
  ASSERT_TRUE(eventually([&] { return door.engine.read([&] { return door.engine.opened.size(); }) == 1; }));
  // A notification or write spends 3 bytes of the ATT MTU on its header: 185 - 3 = 182, and for
  // the second phone 23 - 3 = 20.
  EXPECT_EQ(door.engine.read([&] { return door.engine.opened.front(); }), 182U);

  EXPECT_EQ(bluez.write(1, rx, "hello"), "");
  EXPECT_EQ(door.engine.read([&] { return door.engine.received; }),
            (std::vector<std::pair<std::uint64_t, QByteArray>>{{1, "hello"}}));

  door.engine.signal(1, "first");
  door.engine.signal(1, "second");
  EXPECT_EQ(bluez.notification(1), "first");
  EXPECT_EQ(bluez.notification(1), "second");

  // A second phone waits for the link, and gets it when the first hangs up.
  ASSERT_EQ(bluez.subscribe(2, tx, 23), "");
  EXPECT_EQ(bluez.write(2, rx, "me too"), "org.bluez.Error.NotAuthorized");
  bluez.hangUp(1);
  ASSERT_TRUE(eventually(
      [&] { return door.engine.read([&] { return door.engine.closed; }) == std::vector<std::uint64_t>{1}; }));
  ASSERT_TRUE(eventually([&] { return door.engine.read([&] { return door.engine.opened.size(); }) == 2; }));
  EXPECT_EQ(door.engine.read([&] { return door.engine.opened.back(); }), 20U);
  EXPECT_EQ(bluez.write(2, rx, "now"), "");

  // Subscribing again replaces the phone's link.
  ASSERT_EQ(bluez.subscribe(2, tx, 100), "");
  ASSERT_TRUE(eventually([&] { return door.engine.read([&] { return door.engine.opened.size(); }) == 3; }));
  // Read without waiting, so the door has to close link 2 before it opens link 3.
  EXPECT_EQ(door.engine.read([&] { return door.engine.closed; }), (std::vector<std::uint64_t>{1, 2}));

  // The engine ends the link: the phone's writes are refused until it subscribes again.
  door.engine.signal(3, {});
  ASSERT_TRUE(eventually([&] { return bluez.write(2, rx, "late") == "org.bluez.Error.NotAuthorized"; }));

  // Powering off lets every phone go; a withdraw signal forgets links without closing them.
  ASSERT_EQ(bluez.subscribe(2, tx, 100), "");
  ASSERT_TRUE(eventually([&] { return door.engine.read([&] { return door.engine.opened.size(); }) == 4; }));
  bluez.setPowered(false);
  ASSERT_TRUE(door.reaches(BluetoothDoorState::poweredOff));
  EXPECT_EQ(door.engine.read([&] { return door.engine.closed.back(); }), 4U);
  bluez.setPowered(true);
  ASSERT_TRUE(door.reaches(BluetoothDoorState::advertising));
}

TEST(BluetoothDoor, AnswersWhatItCannotDoWithTheMatchingAttError) {
  BluezStandIn bluez;
  Door door;
  door.engine.isOn = true;
  door.engine.info = R"({"name":"X"})";
  ASSERT_TRUE(door.door.start());
  ASSERT_TRUE(door.reaches(BluetoothDoorState::advertising));
  const QString rx = bluez.characteristic(BluetoothDoor::rxUUID);
  const QString tx = bluez.characteristic(BluetoothDoor::txUUID);
  const QString info = bluez.characteristic(BluetoothDoor::infoUUID);
  const auto size = int(door.engine.info.size());

  EXPECT_EQ(bluez.read(info), std::make_pair(door.engine.info, QString()));
  EXPECT_EQ(bluez.read(info, 2), std::make_pair(door.engine.info.mid(2), QString()));
  // An offset equal to the length is a valid read of nothing, which lets a long read come to its
  // end; one byte further is an error.
  EXPECT_EQ(bluez.read(info, size), std::make_pair(QByteArray(), QString()));
  EXPECT_EQ(bluez.read(info, size + 1).second, "org.bluez.Error.InvalidOffset");
  EXPECT_EQ(bluez.read(rx).second, "org.bluez.Error.NotSupported");
  EXPECT_EQ(bluez.subscribe(1, rx, 50), "org.bluez.Error.NotSupported");

  // With a link of its own, phone 1 cannot be refused for lacking one, so the next two errors come
  // from the characteristic and the offset. Phone 9 never subscribed and has none.
  ASSERT_EQ(bluez.subscribe(1, tx, 50), "");
  EXPECT_EQ(bluez.write(1, info, "x"), "org.bluez.Error.NotPermitted");
  EXPECT_EQ(bluez.write(1, rx, "x", 1), "org.bluez.Error.InvalidOffset");
  EXPECT_EQ(bluez.write(9, rx, "x"), "org.bluez.Error.NotAuthorized");
}

TEST(BluetoothDoor, SaysWhyItCannotOffer) {
  struct Case {
    const char* name;
    bool hasBluez;
    bool hasAdapter;
    bool powered;
    QString registrationError;
    BluetoothDoorState state;
  };
  // A missing service and a missing adapter end in the same state, while the error name of a
  // refused registration decides between `notAllowed` and `failed`.
  const Case cases[] = {
      {"no bluetoothd", false, true, true, {}, BluetoothDoorState::unsupported},
      {"no adapter", true, false, true, {}, BluetoothDoorState::unsupported},
      {"powered off", true, true, false, {}, BluetoothDoorState::poweredOff},
      {"denied", true, true, true, "org.freedesktop.DBus.Error.AccessDenied", BluetoothDoorState::notAllowed},
      {"refused", true, true, true, "org.bluez.Error.Failed", BluetoothDoorState::failed},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Left empty, nothing answers for bluetoothd on the bus. Declared before `door`, it also
    // outlives it in each round.
    std::optional<BluezStandIn> bluez;
    if (each.hasBluez) {
      bluez.emplace(each.powered, each.hasAdapter, each.registrationError);
    }
    Door door;
    door.engine.isOn = true;
    ASSERT_TRUE(door.door.start());
    EXPECT_TRUE(door.reaches(each.state));
    door.door.stop();
    EXPECT_TRUE(door.reaches(BluetoothDoorState::doorOff));
  }
}

}  // namespace
}  // namespace qlm
