/*
 * Occupies a TCP port by listening on it, and uses that to find a port that is free.
 */
#include "tests/support/net/held_port.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace qlm_test {

// Does not throw: on failure `fd_` is left at -1. The port is taken on all local IPv4 addresses.
PortHeld::PortHeld(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // As servers do, so that the connections a door closed last do not keep the port.
  const int reuse = 1;
  if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                   ::listen(fd_, 1) != 0)) {
    ::close(fd_);
    fd_ = -1;
  }
}

PortHeld::~PortHeld() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint16_t port_the_system_never_hands_out() {
  unsigned lowest = 0;
  if (!(std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> lowest)) lowest = 32768;
  std::mt19937 random(std::random_device{}());
  // Above 2048 the range holds over a thousand candidates: a lowest of 32768 gives 1024 to 32767.
  for (int tries = 0; tries < 100 && lowest > 2048; ++tries) {
    const auto port =
        static_cast<std::uint16_t>(std::uniform_int_distribution<unsigned>(1024, lowest - 1)(random));
    // The temporary closes its socket before the return, so the port is free for the caller but
    // not reserved.
    if (PortHeld(port).holds()) return port;
  }
  throw std::runtime_error("no free port below the system's own range");
}

}  // namespace qlm_test
