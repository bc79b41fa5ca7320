// Ports that a test holds for itself, as another program on the computer would.
#pragma once

#include <cstdint>

namespace qlm_test {

// Holds a TCP port on every address while it lives, listening, as another program on this computer
// would. Test processes run side by side and each may turn a door on, so when another process holds
// the port already, this holds nothing (`holds()` is false), and a door still cannot have it.
class PortHeld {
 public:
  explicit PortHeld(std::uint16_t port);
  ~PortHeld();
  PortHeld(const PortHeld&) = delete;
  PortHeld& operator=(const PortHeld&) = delete;

  [[nodiscard]] bool holds() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A free port below the range from which the system hands out ports to whoever binds port 0 or
// connects: no other process takes it by chance between a stop and a start, as one may take any
// port that the system chose.
[[nodiscard]] std::uint16_t port_the_system_never_hands_out();

}  // namespace qlm_test
