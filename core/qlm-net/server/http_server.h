// An HTTP/1.1 server with WebSocket upgrade, running on a door's runtime.
//
// Each accepted connection is one task on the door thread. The door is told of the connection
// before anything is read, sees each request's head and decides before the body is read, and,
// when it answers with its own 101, owns the connection as a `WebSocket` from then on. Every
// size, wait and count is bounded by the door's `ServerLimits`; a head past its bound is refused
// with 431 and a body past it with 413, without reading either whole.
//
// The owner starts and stops the server on its own thread (never the door thread); the handler's
// methods are called on the door thread only, and must not block it.
#pragma once

#include "core/qlm-net/server/http_message.h"

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace qlm_net::server {

class Runtime;
class WebSocket;

// What to do with a new connection when the server already holds `ServerLimits::connections`.
enum class Overflow {
  refuse_newest,           // close the new one at once
  close_oldest_unsettled,  // close the oldest connection not yet settled (`WebSocket::settle`),
                           // else the new one
};

struct ServerLimits {
  std::size_t head_bytes = 8 * 1024;  // request line and headers
  std::size_t body_bytes = 1024 * 1024;  // the most that any `ReadBody` may ask
  // A connection on which no request is under way is closed after this, also before its first.
  std::chrono::milliseconds idle{30'000};
  // Once a request's first byte has come, its head and body must arrive within this.
  std::chrono::milliseconds request_time{30'000};
  std::chrono::milliseconds write_time{30'000};
  std::size_t connections = 32;  // HTTP connections and upgraded ones not yet released
  Overflow overflow = Overflow::refuse_newest;
  // Given to each upgraded socket: the largest message and frame it reads.
  std::size_t websocket_message_bytes = 64 * 1024;
  std::size_t websocket_frame_bytes = 64 * 1024;
};

struct ListenOptions {
  std::string address = "127.0.0.1";  // an IPv4 or IPv6 address; "0.0.0.0" for every interface
  std::uint16_t port = 0;             // 0: the system chooses
  int backlog = 128;
};

struct StartError {
  enum class Kind { address_in_use, permission_denied, other };
  Kind kind = Kind::other;
  int os_error = 0;
  std::string sentence;  // "address in use", "permission denied", or the system's text
};

// Answers one request, once, from any thread. Destroyed unanswered, it answers 500 with an empty
// body. After the connection has gone, answering does nothing.
class Reply {
 public:
  struct State;
  explicit Reply(std::shared_ptr<State> state);
  Reply(Reply&&) noexcept;
  Reply& operator=(Reply&&) noexcept;
  ~Reply();

  void send(Response response);
  // Whether the connection is still waiting for this answer.
  [[nodiscard]] bool waiting() const;

 private:
  std::shared_ptr<State> state_;
};

// The door's decision on a request's head.
struct Answer {
  Response response;  // an unread body is not read: the connection closes after the answer
};
struct ReadBody {
  std::size_t max_bytes = 0;  // at most `ServerLimits::body_bytes`
  Response too_large = Response::empty(413);  // answered when the body would pass `max_bytes`
};
struct Upgrade {
  Response switching;  // written exactly as given (status 101 and the door's headers)
};
using HeadVerdict = std::variant<Answer, ReadBody, Upgrade>;

class HttpHandler {
 public:
  virtual ~HttpHandler() = default;

  // A connection was accepted; nothing has been read. False closes it without a word.
  virtual bool connected(const ConnectionInfo& /*connection*/) { return true; }

  // A request's head has arrived; its body has not been read.
  virtual HeadVerdict head(const RequestHead& head, const ConnectionInfo& connection) = 0;

  // The body that `ReadBody` asked for has been read whole. Answer through `reply`, now or
  // later, from any thread.
  virtual void request(Request request, const ConnectionInfo& connection, Reply reply);

  // The 101 of an `Upgrade` has been written: the connection is the door's, as `socket`. It
  // stays counted against `ServerLimits::connections` until the socket is destroyed.
  virtual void upgraded(WebSocket socket, const RequestHead& head);
};

class HttpServer {
 public:
  struct Impl;

  // Binds and listens before it returns, so that the port is known at once, then serves on the
  // runtime's thread. Called on the owner's thread. Stop the server before its runtime for a
  // graceful end; a runtime stopped first drops the server's connections with its tasks.
  [[nodiscard]] static std::expected<HttpServer, StartError> start(
      Runtime& runtime, ListenOptions listen, ServerLimits limits,
      std::shared_ptr<HttpHandler> handler);

  HttpServer(HttpServer&&) noexcept;
  HttpServer& operator=(HttpServer&&) noexcept;
  // Stops as `stop` does.
  ~HttpServer();

  [[nodiscard]] std::uint16_t port() const;
  [[nodiscard]] Endpoint endpoint() const;
  // HTTP connections open now (upgraded sockets not yet released included).
  [[nodiscard]] std::size_t connections() const;

  // Stops accepting and closes the listening socket, which frees the port; closes idle
  // connections; lets each request under way be answered, then closes its connection; and
  // returns once every HTTP connection has ended. Upgraded sockets are the door's and stay
  // open. Blocks; idempotent; never call it on the door thread.
  void stop();

 private:
  explicit HttpServer(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace qlm_net::server
