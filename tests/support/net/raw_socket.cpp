/*
 * Speaks raw bytes over one blocking TCP descriptor, and finds or makes room for descriptors in
 * the test process. The constructor connects or throws, so an object starts out connected, and its
 * destructor closes the descriptor. A read polls first and then calls recv once; the reads with a
 * deadline repeat that pair, giving poll just the time left. Bytes read are consumed, so a later
 * read never sees them again.
 */
#include "tests/support/net/raw_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace qlm_test {

namespace {

// Answers 1 when recv will not block, 0 on time-out and a negative number on failure. A hang-up or
// socket error also counts as ready, and callers then learn of the end from recv.
int wait_readable(int fd, std::chrono::milliseconds timeout) {
  pollfd watch{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&watch, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  return ready;
}

}  // namespace

RawSocket::RawSocket(std::uint16_t port, std::string_view address) {
  const bool v6 = address.find(':') != std::string_view::npos;
  fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  int connected;
  const std::string text(address);
  if (v6) {
    sockaddr_in6 to{};
    to.sin6_family = AF_INET6;
    to.sin6_port = htons(port);
    ::inet_pton(AF_INET6, text.c_str(), &to.sin6_addr);
    connected = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to);
  } else {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, text.c_str(), &to.sin_addr);
    connected = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  if (connected != 0) {
    // Kept before close, which may overwrite errno. The descriptor is closed by hand because the
    // destructor does not run when the constructor throws.
    const int error = errno;
    ::close(fd_);
    throw std::runtime_error("connect: " + std::string(std::strerror(error)));
  }
}

RawSocket::RawSocket(RawSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

RawSocket::~RawSocket() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawSocket::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a gone peer into an error; otherwise SIGPIPE could end the
    // test process. The kernel may take just a part: if 4000 of 10000 bytes go, the next turn
    // sends the other 6000.
    const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string RawSocket::receive(std::chrono::milliseconds timeout, std::size_t max) {
  if (wait_readable(fd_, timeout) <= 0) return {};
  std::string out(max, '\0');
  const auto got = ::recv(fd_, out.data(), out.size(), 0);
  out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return out;
}

std::string RawSocket::receive_all(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string out;
  for (;;) {
    // The cast cuts to whole milliseconds, so a rest of 0.6 ms becomes 0 and ends the loop. The
    // check below also keeps a negative rest from poll, which would wait without limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || wait_readable(fd_, left) <= 0) return out;
    char chunk[16384];
    const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return out;
    out.append(chunk, static_cast<std::size_t>(got));
  }
}

std::string RawSocket::receive_until(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string out;
  // Searches the whole text so far, so a match split across two chunks is found. Bytes after the
  // match in the same chunk are returned too.
  while (out.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || wait_readable(fd_, left) <= 0) break;
    char chunk[16384];
    const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    out.append(chunk, static_cast<std::size_t>(got));
  }
  return out;
}

bool RawSocket::closed_within(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || wait_readable(fd_, left) <= 0) return false;
    char chunk[4096];
    const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return true;
  }
}

std::uint16_t RawSocket::local_port() const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

std::vector<int> sockets_at_port(std::uint16_t port, bool peer) {
  std::vector<int> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* named = reinterpret_cast<sockaddr*>(&address);
    // Fails for descriptors that are not sockets, such as the one the directory walk itself holds,
    // and with `peer` for unconnected sockets such as listeners.
    if ((peer ? ::getpeername(fd, named, &length) : ::getsockname(fd, named, &length)) != 0) continue;
    // Stays 0 for other families, such as Unix sockets, which then match no real port.
    std::uint16_t at = 0;
    if (address.ss_family == AF_INET) at = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) at = ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    if (at == port) found.push_back(fd);
  }
  return found;
}

std::size_t raise_descriptor_limit(std::size_t wanted) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < wanted) {
    // The soft limit can go no higher than the hard one: wanting 8192 under a hard limit of 4096
    // asks for 4096. Callers must look at the answer, which is read back from the system.
    limit.rlim_cur = std::min<rlim_t>(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  return limit.rlim_cur;
}

}  // namespace qlm_test
