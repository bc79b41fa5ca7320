// A scripted WebSocket server on loopback, over ws:// or wss://, for the tests of everything that
// keeps a WebSocket open to someone else (the relay keeper, Listen's streaming service).
//
// Routes are set by path (the target without its query). A route may refuse the upgrade with a
// status, stall the handshake, or accept it and hand the connection to a function of its own on a
// thread of its own; without a function, it echoes every message. What each connection asked
// for is recorded. Destruction closes every connection, stalled ones too, and joins their
// threads. Its methods may be called from any thread.
#pragma once

#include "core/qlm-net/server/websocket_client.h"
#include "tests/support/net/test_authority.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlm_test::net {

struct WebSocketRequest {
  std::string target;  // as sent, query included
  std::vector<std::pair<std::string, std::string>> headers;
  std::string server_name;  // the name the client sent in TLS (SNI), if any

  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

// One accepted connection, as the route's function drives it. Its thread only.
class WebSocketPeer {
 public:
  virtual ~WebSocketPeer() = default;
  [[nodiscard]] virtual const WebSocketRequest& request() const = 0;
  // The next message, control frame or close from the client; pings are answered already.
  virtual qlm_net::server::ReadResult read(std::chrono::milliseconds timeout) = 0;
  virtual bool send_text(std::string_view text) = 0;
  virtual bool send_binary(std::string_view bytes) = 0;
  virtual bool ping(std::string_view payload = {}) = 0;
  // A close frame with this code and reason (none with code 0), then the end.
  virtual void close(std::uint16_t code, std::string_view reason) = 0;
  // Makes the read under way, or the next one, return `Woken`. Any thread.
  virtual void wake() = 0;
  // Whether the server is being destroyed: a function's loop ends when this is true.
  [[nodiscard]] virtual bool stopping() const = 0;
};

struct WebSocketRoute {
  std::optional<int> refuse;  // answer this status (with `refuse_body`) instead of 101
  std::string refuse_body;
  bool stall_handshake = false;  // read the request, then answer nothing until destruction
  std::function<void(WebSocketPeer&)> serve;  // after the 101; empty: echo until closed
};

struct WebSocketServerOptions {
  bool tls = false;
  std::vector<std::string> certificate_names = {"localhost", "127.0.0.1"};
};

class WebSocketTestServer {
 public:
  explicit WebSocketTestServer(WebSocketServerOptions options = {});
  WebSocketTestServer(const WebSocketTestServer&) = delete;
  WebSocketTestServer& operator=(const WebSocketTestServer&) = delete;
  ~WebSocketTestServer();

  // The path "*" takes every request that no other route takes.
  void route(std::string path, WebSocketRoute route);

  // "ws://127.0.0.1:PORT" followed by `path`, or wss:// for a TLS server.
  [[nodiscard]] std::string url(std::string_view path, std::string_view host = "127.0.0.1") const;
  [[nodiscard]] std::uint16_t port() const;
  // The authority behind a TLS server's certificate.
  [[nodiscard]] const TestAuthority& authority() const;

  [[nodiscard]] std::vector<WebSocketRequest> requests() const;
  // Every text and binary message that any connection read, in order.
  [[nodiscard]] std::vector<std::string> messages() const;
  [[nodiscard]] std::size_t connections() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace qlm_test::net
