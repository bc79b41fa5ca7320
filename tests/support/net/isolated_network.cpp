/*
 * Makes a network namespace and moves the calling thread in and out of it through two open
 * descriptors, one for each side. The constructor enters the new namespace just long enough to
 * open what it needs there, then returns. A socket left behind in it switches the loopback from
 * outside, and the kernel's TCP table, read from inside, shows unacknowledged bytes.
 */
#include "tests/support/net/isolated_network.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qlm_test::net {
namespace {

std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

int open_thread_namespace() { return ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC); }

}  // namespace

IsolatedNetwork::IsolatedNetwork() {
  // Opened before `unshare`: afterwards the same path names the new namespace, and there would be
  // no way back.
  outside_ = open_thread_namespace();
  if (outside_ < 0) {
    refusal_ = "this system does not show a thread's network namespace (" + system_error("open") + ")";
    return;
  }
  if (::unshare(CLONE_NEWNET) != 0) {
    refusal_ = "this system does not let the test make a network of its own (" + system_error("unshare") + ")";
    return;
  }
  namespace_ = open_thread_namespace();
  // A socket belongs for life to the namespace it was made in, so `set_up` works while the thread
  // is outside.
  control_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // `leave()` makes a system call of its own, which may change errno before the message is made.
  const int saved = errno;
  leave();
  if (namespace_ < 0 || control_ < 0) {
    errno = saved;
    refusal_ = system_error("the test's own network could not be opened");
    return;
  }
  // A new namespace starts with its loopback down.
  set_up(true);
}

IsolatedNetwork::~IsolatedNetwork() {
  for (const int descriptor : {control_, namespace_, outside_}) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

void IsolatedNetwork::enter() {
  if (!refusal_.empty()) throw std::logic_error("the test's own network was not made: " + refusal_);
  if (::setns(namespace_, CLONE_NEWNET) != 0) throw std::runtime_error(system_error("setns into the test's network"));
}

void IsolatedNetwork::leave() noexcept {
  // A thread left inside would put every later socket of the test there; nothing sensible follows.
  if (::setns(outside_, CLONE_NEWNET) != 0) std::abort();
}

void IsolatedNetwork::set_up(bool up) {
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  // The present flags are read first, so that only IFF_UP changes.
  if (::ioctl(control_, SIOCGIFFLAGS, &request) != 0) throw std::runtime_error(system_error("reading lo's flags"));
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  } else {
    request.ifr_flags = static_cast<short>(request.ifr_flags & ~IFF_UP);
  }
  if (::ioctl(control_, SIOCSIFFLAGS, &request) != 0) throw std::runtime_error(system_error("setting lo's flags"));
}

void IsolatedNetwork::take_down() { set_up(false); }
void IsolatedNetwork::bring_up() { set_up(true); }

bool IsolatedNetwork::holds_lost_bytes() {
  // The kernel's table of TCP sockets, as the namespace sees it. Columns: sl, local, remote, st,
  // tx_queue:rx_queue, tr:tm->when, retrnsmt, ...
  const std::string table = inside([] {
    // `thread-self` matters: only this thread has moved, and the process-wide path would show its
    // main thread's network.
    std::ifstream file("/proc/thread-self/net/tcp");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  });
  std::istringstream lines(table);
  std::string line;
  // Skips the column headings.
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits)) continue;
    const auto colon = queues.find(':');
    if (colon == std::string::npos) continue;
    // The queues are hexadecimal: "00000010:00000000" means 16 bytes unacknowledged and none
    // waiting to be read.
    const unsigned long unacknowledged = std::stoul(queues.substr(0, colon), nullptr, 16);
    if (unacknowledged > 0) return true;
  }
  return false;
}

}  // namespace qlm_test::net
