// A blocking WebSocket client over ws:// and wss://, for a thread of its own (the relay keeper,
// Listen's cloud sessions).
//
// One thread uses a client at a time: it connects, reads, writes and closes, each step bounded by
// the options' time-outs. `wake` alone may be called from any other thread. wss:// trusts the
// system's store (or SSL_CERT_FILE and SSL_CERT_DIR when set), sends the host as SNI and checks
// the certificate's name against it. No error text holds the URL's query.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qlm_net::server {

struct WebSocketClientOptions {
  std::chrono::milliseconds connect_timeout{10'000};    // the TCP connect
  std::chrono::milliseconds handshake_timeout{10'000};  // TLS and the opening handshake
  std::chrono::milliseconds write_timeout{10'000};      // each message, ping or close written
  std::size_t max_message_bytes = 64 * 1024 * 1024;
  std::size_t max_frame_bytes = 16 * 1024 * 1024;
};

struct ConnectError {
  enum class Kind {
    bad_url,         // "not a WebSocket URL"
    bad_port,        // "bad port"
    not_found,       // "not found": the name has no address
    resolve,         // the resolver's text
    connect,         // the system's text
    bad_name,        // "invalid dns name"
    tls,             // the TLS library's text, a wrong certificate included
    timed_out,       // "timed out"
    refused,         // "refused: 403 Forbidden"
    handshake,       // any other failure of the opening handshake
  };
  Kind kind = Kind::handshake;
  unsigned status = 0;  // the answer's status, for `refused`
  std::string text;
};

// What one read found.
struct TextMessage { std::string text; };
struct BinaryMessage { std::string bytes; };
struct Ping { std::string payload; };  // already answered
struct Pong { std::string payload; };
struct Closed {
  std::uint16_t code = 1005;  // 1005 when the close frame carried no code
  std::string reason;
};
struct TimedOut {};  // nothing within the time-out; the connection is as it was
struct Woken {};     // `wake` was called
struct ReadFailed { std::string text; };  // the connection is broken
using ReadResult =
    std::variant<TextMessage, BinaryMessage, Ping, Pong, Closed, TimedOut, Woken, ReadFailed>;

class WebSocketClient {
 public:
  struct Impl;

  // Parses the URL (scheme, host, an optional port with an optional leading "+"), resolves the
  // host (the system's resolver has no time-out of its own) and connects to its first address, then runs TLS for wss:// and the opening handshake
  // for the URL's path and query, with no extra headers and no subprotocol.
  [[nodiscard]] static std::expected<WebSocketClient, ConnectError> connect(
      std::string_view url, const WebSocketClientOptions& options = {});

  WebSocketClient(WebSocketClient&&) noexcept;
  WebSocketClient& operator=(WebSocketClient&&) noexcept;
  // Drops the connection without a close frame.
  ~WebSocketClient();

  // Waits at most `timeout` for one message, control frame or close from the server. A message
  // past the limits ends the connection as a `ReadFailed`.
  [[nodiscard]] ReadResult read(std::chrono::milliseconds timeout);

  std::expected<void, std::string> send_text(std::string_view text);
  std::expected<void, std::string> send_binary(std::span<const std::byte> bytes);
  std::expected<void, std::string> send_binary(std::string_view bytes);
  std::expected<void, std::string> ping(std::string_view payload = {});

  // Sends a close frame without a status code and waits at most `wait` for the server's own
  // close, then drops the connection. Failures are ignored.
  void close(std::chrono::milliseconds wait = std::chrono::milliseconds(100));

  // Makes the read under way, or else the next one, return `Woken`. Any thread.
  void wake();

 private:
  explicit WebSocketClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qlm_net::server
