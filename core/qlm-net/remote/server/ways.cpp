/*
 * Stateless rules that judge an address and build the list of ways in from what the caller passes.
 */
#include "core/qlm-net/remote/server/ways.h"

#include <algorithm>

namespace qlm_net::remote::ways {

bool usable_lan_address(std::uint32_t address) {
  const std::uint32_t first = address >> 24;
  const std::uint32_t second = (address >> 16) & 0xff;
  if (address == 0 || first == 127) return false;
  if (first == 169 && second == 254) return false;
  // The mask keeps the top two bits, so 64 to 127 match, while 63 gives 0x00 and 128 gives 0x80.
  if (first == 100 && (second & 0xc0) == 0x40) return false;
  return true;
}

std::vector<Way> ways_in(bool lan, Relay relay, bool bluetooth, std::span<const Layer> in_use) {
  std::vector<Way> ways{{Layer::same_network, lan ? LayerState::ready : LayerState::no_network}};
  if (relay != Relay::none)
    ways.push_back({Layer::internet, relay == Relay::up ? LayerState::ready : LayerState::no_internet});
  if (bluetooth) ways.push_back({Layer::bluetooth, LayerState::ready});
  // Runs last because use overrides any state, even no network.
  for (Way& way : ways) {
    if (std::ranges::find(in_use, way.layer) != in_use.end()) way.state = LayerState::on;
  }
  return ways;
}

}  // namespace qlm_net::remote::ways
