/*
 * Checks with two tables of cases how an IPv4 address is judged reachable from the local network,
 * and how offered links and layers in use become the list of ways in. One helper builds addresses
 * from their four parts; the other flattens a list to one line, so a single string comparison
 * covers which ways are listed, their order and their states.
 */
#include "core/qlm-net/remote/server/ways.h"

#include <gtest/gtest.h>

#include <string>

namespace qlm_net::remote::ways {
namespace {

std::uint32_t ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | d;
}

TEST(Ways, OnlyAnAddressPhonesOnTheNetworkCanReachCountsAsALocalNetwork) {
  const struct {
    std::uint32_t address;
    bool usable;
  } cases[] = {
      {ipv4(192, 168, 1, 20), true},
      {ipv4(10, 0, 0, 5), true},
      {ipv4(172, 16, 4, 1), true},
      {ipv4(0, 0, 0, 0), false},
      {ipv4(127, 0, 0, 1), false},
      {ipv4(169, 254, 3, 9), false},
      {ipv4(100, 64, 0, 1), false},
      {ipv4(100, 127, 255, 1), false},
      // Either side of the shared address space is an ordinary address.
      {ipv4(100, 63, 255, 1), true},
      {ipv4(100, 128, 0, 1), true},
      {ipv4(169, 253, 0, 1), true},
  };
  for (const auto& [address, usable] : cases)
    EXPECT_EQ(usable_lan_address(address), usable) << std::hex << address;
}

std::string text(const std::vector<Way>& ways) {
  std::string out;
  for (const Way& way : ways) {
    if (!out.empty()) out += ", ";
    out += std::string(layer_name(way.layer)) + " ";
    switch (way.state) {
      case LayerState::ready: out += "ready"; break;
      case LayerState::no_network: out += "no network"; break;
      case LayerState::no_internet: out += "no internet"; break;
      case LayerState::on: out += "on"; break;
      // Matches none of the expected texts, so an unforeseen state fails its case.
      default: out += "?"; break;
    }
  }
  return out;
}

TEST(Ways, EachWayIsListedOnlyWhenOfferedAndIsOnWhileAPhoneUsesIt) {
  const struct {
    bool lan;
    Relay relay;
    bool bluetooth;
    // One layer per connected phone, so duplicates are allowed, as in the case with two phones on
    // Bluetooth.
    std::vector<Layer> in_use;
    std::string expected;
  } cases[] = {
      {true, Relay::none, false, {}, "SameNetwork ready"},
      {false, Relay::none, false, {}, "SameNetwork no network"},
      {true, Relay::down, false, {}, "SameNetwork ready, Internet no internet"},
      {true, Relay::up, false, {Layer::internet}, "SameNetwork ready, Internet on"},
      {true, Relay::none, true, {}, "SameNetwork ready, Bluetooth ready"},
      {false,
       Relay::up,
       true,
       {Layer::bluetooth, Layer::bluetooth},
       "SameNetwork no network, Internet ready, Bluetooth on"},
      {true, Relay::none, false, {Layer::same_network}, "SameNetwork on"},
      // A phone on a layer that is not offered does not bring it into the list.
      {true, Relay::none, false, {Layer::bluetooth, Layer::internet}, "SameNetwork ready"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(ways_in(c.lan, c.relay, c.bluetooth, c.in_use)), c.expected);
}

}  // namespace
}  // namespace qlm_net::remote::ways
