// The ways in: the links through which phones can reach this computer now, each with its state,
// as the settings count them ("Ways in · N of M"). A way this computer cannot offer is absent
// rather than listed as off.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/qlm-net/remote/hub/hub.h"

namespace qlm_net::remote::ways {

enum class Relay : std::uint8_t { none, up, down };

// Whether an IPv4 address (host order) lets phones on the local network reach this computer: not
// unspecified, not link-local (169.254.0.0/16), not the shared address space of carrier-grade NAT
// and overlays (100.64.0.0/10), not loopback.
[[nodiscard]] bool usable_lan_address(std::uint32_t address);

// Same network first, ready or without a network; the Internet while there is a relay, ready
// while it holds its room; Bluetooth, ready, while the shell offers it. A listed way that a
// connected phone came in by is on.
[[nodiscard]] std::vector<Way> ways_in(bool lan, Relay relay, bool bluetooth, std::span<const Layer> in_use);

}  // namespace qlm_net::remote::ways
