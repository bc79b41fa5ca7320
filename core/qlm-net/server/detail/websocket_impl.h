// What a server-side WebSocket holds: its stream and its place among the server's connections.
#pragma once

#include "core/qlm-net/server/detail/asio.h"
#include "core/qlm-net/server/detail/connection_slots.h"

namespace qlm_net::server {

struct WebSocket::Impl {
  Impl(ServerStream stream, ConnectionInfo info) : stream(std::move(stream)), info(std::move(info)) {}
  ~Impl() {
    if (release) release();
  }

  ServerStream stream;
  ConnectionInfo info;
  std::shared_ptr<detail::Slot> slot;
  std::function<void()> release;  // gives the slot back to the server, if it still runs
};

}  // namespace qlm_net::server
