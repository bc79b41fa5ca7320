// Loopback plumbing for the targets that reach a door through its real server: a door that reads
// heads, bodies and WebSocket messages as the doors do, and a blocking socket for the peer's side.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/qlm-net/server/http_server.h"
#include "core/qlm-net/server/runtime.h"

namespace qlm_fuzz {

// Answers GET and HEAD at once, reads the body of anything else up to 16 KiB, and takes over a
// WebSocket opening handshake, then reads its messages (answering each) until the peer goes.
class LoopbackDoor {
 public:
  LoopbackDoor();
  ~LoopbackDoor();

  [[nodiscard]] std::uint16_t port() const { return server_->port(); }

 private:
  std::unique_ptr<qlm_net::server::Runtime> runtime_;
  std::unique_ptr<qlm_net::server::HttpServer> server_;
};

// Connects to 127.0.0.1:`port`, writes `bytes`, ends its own side and reads until the server
// closes, for at most `wait` and 1 MiB. Answers what was read.
std::string exchange(std::uint16_t port, std::string_view bytes, std::chrono::milliseconds wait);

// A listening socket on 127.0.0.1 that takes one connection at a time.
class Listener {
 public:
  Listener();
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // Waits at most `wait` for a connection: its descriptor, or -1.
  [[nodiscard]] int accept(std::chrono::milliseconds wait) const;

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// Reads from `fd` up to and with the first "\r\n\r\n", at most 8 KiB and `wait`.
std::string read_head(int fd, std::chrono::milliseconds wait);
void write_all(int fd, std::string_view bytes);

}  // namespace qlm_fuzz
