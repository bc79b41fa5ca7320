// A server-side WebSocket: a connection that a door took over with its own 101.
//
// The door owns it from `HttpHandler::upgraded` on, and uses it and destroys it on the door
// thread only, with at most one read and one write (a message, a ping or the close) under way.
// The message and frame limits of the server's `ServerLimits` are already set; masking is
// required of the peer, no subprotocol or extension is negotiated, and pings are answered by the
// socket itself.
//
// Each operation's `done` runs once, on the door thread, after the call that started it has
// returned; when the runtime stops first, it is dropped unrun. Keep the socket until the
// operations under way have ended: destroying it ends them with an error.
#pragma once

#include "core/qlm-net/server/http_message.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace qlm_net::server {

class WebSocket {
 public:
  struct Impl;

  // One whole message as the peer sent it.
  struct Message {
    bool text = false;
    std::string bytes;
  };
  // A message, or why none can come: "closed" once the peer has closed, "message too big" past
  // the limits, or the system's text.
  using Received = std::expected<Message, std::string>;

  explicit WebSocket(std::unique_ptr<Impl> impl);
  WebSocket(WebSocket&&) noexcept;
  WebSocket& operator=(WebSocket&&) noexcept;
  // Drops the TCP connection (without a close frame if none was sent) and frees its place among
  // the server's connections.
  ~WebSocket();

  [[nodiscard]] const ConnectionInfo& connection() const;

  // The door's own handshake on this socket is done: at the connection cap it is no longer
  // closed to make room for a newcomer (`Overflow::close_oldest_unsettled`).
  void settle();

  // Closes the TCP connection now; reads and writes under way end with an error.
  void drop();

  // Reads the next message.
  void read(std::function<void(Received)> done);
  // Writes one message, as text or binary; `done` tells whether it went out.
  void write(bool text, std::string bytes, std::function<void(bool)> done);
  // Sends a ping with no payload; `done` tells whether it went out.
  void ping(std::function<void(bool)> done);
  // Sends a close frame with `code` and `reason` and reads until the peer's own close; a peer
  // that has not closed within `wait` is dropped.
  void close(std::uint16_t code, std::string reason, std::chrono::milliseconds wait, std::function<void()> done);
  // `heard` runs on the door thread for every pong that arrives while a read is under way.
  void on_pong(std::function<void()> heard);
  // Sends each frame as it is written, not held back to join the next one.
  void send_at_once();
  // Ends the read and the write under way with an error; the connection stays as it is.
  void cancel();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qlm_net::server
