// A plain blocking TCP client for tests that must speak bytes the polite clients will not:
// half heads, oversized headers, frames that never end. Loopback only; one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_test {

class RawSocket {
 public:
  // Connects to 127.0.0.1 (or ::1) at `port`; fails the test's assertion by throwing.
  explicit RawSocket(std::uint16_t port, std::string_view address = "127.0.0.1");
  RawSocket(RawSocket&& other) noexcept;
  RawSocket& operator=(RawSocket&&) = delete;
  ~RawSocket();

  // Writes all of `bytes`; false once the peer has gone.
  bool send(std::string_view bytes);
  // The bytes that arrive within `timeout`, up to `max`; empty on time-out or at the end.
  std::string receive(std::chrono::milliseconds timeout, std::size_t max = 65536);
  // Everything until the peer closes, or what came before `timeout`.
  std::string receive_all(std::chrono::milliseconds timeout);
  // Reads until `text` has arrived (answering the whole text so far), or until time-out.
  std::string receive_until(std::string_view text, std::chrono::milliseconds timeout);
  // Whether the peer has closed its end (or reset) within `timeout`; bytes before the end are
  // read and dropped.
  bool closed_within(std::chrono::milliseconds timeout);
  [[nodiscard]] std::uint16_t local_port() const;
  [[nodiscard]] int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

// This process's open TCP descriptors whose own port, or with `peer` whose peer's port, is `port`.
std::vector<int> sockets_at_port(std::uint16_t port, bool peer = false);

// Raises this process's soft limit of open descriptors towards `wanted`; answers the new limit.
std::size_t raise_descriptor_limit(std::size_t wanted);

}  // namespace qlm_test
