// A server-side WebSocket: a connection that a door took over with its own 101.
//
// The door owns it from `HttpHandler::upgraded` on, and uses it and destroys it on the door
// thread only. Its messages are read and written through the Beast stream that the server's
// private `detail/asio.h` gives the door's .cpp files (`stream_of`), with the message and frame
// limits of the server's `ServerLimits` already set; masking is required of the peer, no
// subprotocol or extension is negotiated, and pings are answered by the stream itself.
#pragma once

#include "core/qlm-net/server/http_message.h"

#include <memory>

namespace qlm_net::server {

class WebSocket {
 public:
  struct Impl;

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

  [[nodiscard]] Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qlm_net::server
