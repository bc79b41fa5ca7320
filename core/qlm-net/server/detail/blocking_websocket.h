// A WebSocket driven from one thread with blocking, time-bounded calls: the loop of its own
// `io_context` runs only inside those calls. A read left unfinished by its time-out stays under
// way and is taken up by the next call, so no frame is lost or cut. `wake` alone may be called
// from another thread. Used by the WebSocket client and by the test WebSocket server's peers.
#pragma once

#include "core/qlm-net/server/websocket_client.h"
#include "core/qlm-net/server/websocket_url.h"

#include <openssl/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlm_net::server::detail {

class BlockingSocket {
 public:
  virtual ~BlockingSocket() = default;
  virtual ReadResult read(std::chrono::milliseconds timeout) = 0;
  virtual std::expected<void, std::string> send(bool text, std::string_view bytes) = 0;
  virtual std::expected<void, std::string> ping(std::string_view payload) = 0;
  virtual void close(std::uint16_t code, std::string_view reason, std::chrono::milliseconds wait) = 0;
  virtual void wake() = 0;
};

// The client's end: resolves the URL's host and connects to its first address that answers, then
// runs TLS for wss:// and the opening handshake, as `WebSocketClient::connect` says. A host that is
// no address must be a DNS name (`dns_name`) for TLS to name it.
[[nodiscard]] std::expected<std::unique_ptr<BlockingSocket>, ConnectError> open_client(
    const WebSocketUrl& url, bool dns_name, const WebSocketClientOptions& options);

// The server's end, for the test servers that play a peer's part.
struct OpeningRequest {
  std::string server_name;  // what TLS named, if anything
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  bool upgrade = false;  // a WebSocket opening request
};
struct Refusal {
  unsigned status = 400;  // 0: close without an answer
  std::string body;
};
struct AcceptOptions {
  SSL_CTX* tls = nullptr;  // TLS first, with this context, when given
  std::chrono::milliseconds handshake_time{20'000};  // TLS, the request and the answer
  std::size_t request_bytes = 64 * 1024;
  std::size_t max_message_bytes = 64 * 1024 * 1024;
  std::chrono::milliseconds write_timeout{20'000};
};
// Takes over `socket`, a connection a client made, reads its opening request and asks `judge`,
// which may block: a refusal is answered and the connection closed. Answers the accepted socket,
// or none.
[[nodiscard]] std::unique_ptr<BlockingSocket> accept_blocking(
    int socket, int family, const AcceptOptions& options,
    const std::function<std::optional<Refusal>(const OpeningRequest&)>& judge);

}  // namespace qlm_net::server::detail
