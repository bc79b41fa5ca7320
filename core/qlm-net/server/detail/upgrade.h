// The server's hand-over of an HTTP connection, its 101 already written, to the WebSocket that
// the door takes. For the server's own .cpp files.
#pragma once

#include "core/qlm-net/server/detail/connection_slots.h"
#include "core/qlm-net/server/detail/loop.h"
#include "core/qlm-net/server/http_message.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qlm_net::server {

class WebSocket;

namespace detail {

struct Upgraded {
  int socket = -1;  // the connection's descriptor, which the WebSocket now owns
  int family = 0;   // AF_INET or AF_INET6
  std::string rest;  // what the client sent past the opening request's head
  std::size_t message_bytes = 0;
  std::size_t frame_bytes = 0;
  std::chrono::milliseconds handshake_time{0};
  ConnectionInfo info;
  std::shared_ptr<Slot> slot;   // the connection's place, which the socket keeps
  std::function<void()> release;  // gives the slot back to the server, if it still runs
};

// Makes the WebSocket on `io` (the door thread's loop) and calls `done` there with it, or with
// none when the connection failed meanwhile (the slot is then released).
void take_over(boost::asio::io_context& io, Upgraded upgraded, std::function<void(std::optional<WebSocket>)> done);

}  // namespace detail
}  // namespace qlm_net::server
