// The phone remote's server: the door (a WebSocket at "/remote/v1" on every IPv4 interface), one
// encrypted session per phone on the door's thread "qlm-net-remote", the hub they share, and calls
// run on four blocking workers. Made, asked and stopped from the owner's thread; the operator
// operations may come from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-net/remote/hub/hub.h"
#include "core/qlm-net/remote/link/ble_link.h"
#include "core/qlm-net/remote/relay/relay.h"
#include "core/qlm-net/remote/store/static_key.h"
#include "core/qlm-net/server/http_server.h"
#include "core/qlm-proto/messages.h"

namespace qlm_net::remote {

class RemoteEvents;

// Runs one allowed call in the core, on a blocking worker. Throws, or gives no answer, on failure.
using CommandSink = std::function<std::optional<pb::Response>(const pb::Request&)>;

struct RemoteServerConfig {
  std::string name;
  std::chrono::milliseconds keep_alive{5'000};
  std::chrono::milliseconds idle{15'000};
  std::chrono::milliseconds code_lifetime{300'000};
  std::chrono::milliseconds call_limit{10'000};
  std::uint16_t port = 0;
  // "0.0.0.0" for phones on the network; tests use loopback.
  std::string address = "0.0.0.0";
  // Connections that have not finished their handshake; at the cap the oldest is closed.
  std::size_t connections = 64;
  // Whether to announce the door on the local network.
  bool announce = false;
  // The Internet way in, when the build names a relay.
  std::optional<relay::Settings> relay;
  // Whether this computer has a usable local network address, in place of reading its interfaces.
  std::function<bool()> lan_probe;
};

inline constexpr std::size_t max_waiting_calls = 64;
inline constexpr std::string_view too_many_calls = "Too many requests at once. Wait for an answer first.";
inline constexpr std::string_view call_failed = "Quillmere couldn't answer that.";
inline constexpr std::string_view call_too_long = "Quillmere took too long to answer that.";
inline constexpr std::string_view answer_too_large = "The answer is too large to send to a phone.";

struct PairingOffer {
  std::string qr;
  std::string code;
  std::uint64_t expires_unix_ms = 0;
};

class RemoteServer {
 public:
  struct Impl;

  // Binds and starts serving; the key must already be loaded.
  [[nodiscard]] static std::expected<std::unique_ptr<RemoteServer>, server::StartError> start(
      RemoteServerConfig config, store::StaticKey key, std::shared_ptr<store::RemoteStore> store,
      std::shared_ptr<RemoteEvents> events, CommandSink sink, Hub::Log log);
  // Closes every phone with 1001 and waits for the door thread to end.
  ~RemoteServer();

  [[nodiscard]] std::uint16_t port() const;
  [[nodiscard]] Hub& hub();
  [[nodiscard]] const store::StaticKey& key() const;
  [[nodiscard]] std::vector<Way> ways_in();
  // A new code, with the link a phone at `host_ipv4` (host order) uses.
  [[nodiscard]] PairingOffer pairing_offer(std::uint32_t host_ipv4);
  [[nodiscard]] PairingOffer pairing_offer_on_lan();
  // Sessions running now, handshakes included.
  [[nodiscard]] std::size_t sessions() const;

  // Whether the door is announced on the local network.
  [[nodiscard]] bool advertised() const;

  // Whether the shell offers the Bluetooth way in now; phones hear of a change.
  void set_ble_offered(bool offered);
  // What the shell serves on its info characteristic: this computer's id and name.
  [[nodiscard]] std::string ble_info();
  // A Bluetooth link for a phone that subscribed, with its session started. `out` is called on the
  // door thread.
  [[nodiscard]] std::shared_ptr<link::BleLinkHandle> open_ble(std::size_t max_chunk, link::BleOutput out);

 private:
  explicit RemoteServer(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

// This computer's IPv4 addresses (host order), in the order the system lists them, loopback left out.
[[nodiscard]] std::vector<std::uint32_t> lan_ipv4s();

}  // namespace qlm_net::remote
