/*
 * Checks `NetworkManagerJoiner` against a fake NetworkManager that keeps lists of joins and
 * activations and a count of disconnects. `Air` sets up that fake with the computer on one network
 * and a hotspot in range; the tests join, rejoin and then look at what was recorded. The fake's
 * fields are read and changed under `lock()` or `with()`.
 */
#include "platform/wifi/wifi_joining.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/qt_test.h"
#include "tests/support/radio/network_manager_stand_in.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using qlm_test::NetworkManagerStandIn;

struct Outcome {
  std::optional<bool> joined;
  void take(bool value) { joined = value; }
};

std::optional<bool> joinAndWait(NetworkManagerJoiner& wifi, const QString& name, const QString& password) {
  // Shared with the callback, so an answer that comes after the wait has given up still has
  // somewhere to go. No answer gives `nullopt`, which differs from a refusal, `false`.
  auto outcome = std::make_shared<Outcome>();
  wifi.join(name, password, [outcome](bool joined) { outcome->take(joined); });
  if (!eventually([&] { return outcome->joined.has_value(); })) return std::nullopt;
  return outcome->joined;
}

struct Air {
  NetworkManagerStandIn network;
  Air() {
    const auto held = network.lock();
    network.inRange = {"Home", "Pixel hotspot"};
    network.passwords = {{"Pixel hotspot", "s3cret-pass"}};
    network.current = "Home";
  }
};

TEST(WiFiJoining, JoinsWithAConnectionKeptInMemoryOnlyAndGoesBackToTheNetworkBefore) {
  Air air;
  air.network.keepProfile("Home");
  NetworkManagerJoiner wifi;
  ASSERT_TRUE(wifi.canJoin());
  EXPECT_EQ(wifi.currentNetwork(), "Home");

  EXPECT_EQ(joinAndWait(wifi, "Pixel hotspot", "s3cret-pass"), true);
  EXPECT_EQ(wifi.currentNetwork(), "Pixel hotspot");
  {
    const auto held = air.network.lock();
    ASSERT_EQ(air.network.joins.size(), 1U);
    // NetworkManager keeps a volatile connection in memory and drops it on disconnecting, so the
    // password is not written to disk.
    EXPECT_EQ(air.network.joins[0].options.value("persist").toString(), "volatile");
    for (const auto& profile : air.network.profiles) {
      EXPECT_TRUE(profile.isVolatile || !profile.settings.contains("802-11-wireless-security"));
    }
  }

  wifi.rejoin(QString("Home"), true);
  EXPECT_EQ(wifi.currentNetwork(), "Home");
  // A network with no profile of its own, or none at all: this computer leaves the hotspot's.
  for (const std::optional<QString>& earlier : {std::optional<QString>("Cafe"), std::optional<QString>()}) {
    // Each round starts on the hotspot again, since the rejoin before has left it.
    air.network.with([&] { air.network.current = "Pixel hotspot"; });
    wifi.rejoin(earlier, true);
    EXPECT_EQ(wifi.currentNetwork(), std::nullopt);
  }
  const auto held = air.network.lock();
  // `Cafe` has no profile, so it is never activated; both rounds of the loop count as disconnects
  // instead.
  EXPECT_EQ(air.network.activations, std::vector<QString>{"Home"});
  EXPECT_EQ(air.network.disconnects, 2);
}

TEST(WiFiJoining, AnswersFalseForANetworkItCannotJoin) {
  Air air;
  NetworkManagerJoiner wifi;
  EXPECT_EQ(joinAndWait(wifi, "Pixel hotspot", "wrong"), false);
  EXPECT_EQ(joinAndWait(wifi, "Out of range", "anything"), false);
  // The wrong password reached the network as a join; the name out of range was turned down before
  // that.
  EXPECT_EQ(air.network.with([&] { return air.network.joins.size(); }), 1U);

  air.network.with([&] { air.network.hasWifi = false; });
  NetworkManagerJoiner none;
  EXPECT_FALSE(none.canJoin());
  EXPECT_EQ(none.currentNetwork(), std::nullopt);
  EXPECT_EQ(joinAndWait(none, "Pixel hotspot", "s3cret-pass"), false);
}

TEST(WiFiJoining, QuittingDuringAJoinWaitsOnlyAShortWhile) {
  Air air;
  air.network.keepProfile("Home");
  air.network.with([&] { air.network.holdsJoins = true; });
  NetworkManagerJoiner wifi;
  wifi.join("Pixel hotspot", "s3cret-pass", [](bool) {});
  // Waits until the join has arrived and hangs, so `rejoin()` really meets it halfway.
  ASSERT_TRUE(eventually([&] { return air.network.with([&] { return !air.network.joins.empty(); }); }));

  const auto began = std::chrono::steady_clock::now();
  wifi.rejoin(QString("Home"), true);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
  ASSERT_TRUE(
      eventually([&] { return air.network.with([&] { return air.network.activations.size() == 1; }); }));
}

TEST(WiFiJoining, WithoutNetworkManagerThereIsNothingToJoin) {
  NetworkManagerJoiner wifi;
  EXPECT_FALSE(wifi.canJoin());
  EXPECT_EQ(joinAndWait(wifi, "Pixel hotspot", "s3cret-pass"), false);
  // Has to return quietly with no service on the bus.
  wifi.rejoin(QString("Home"), true);
}

}  // namespace
}  // namespace qlm
