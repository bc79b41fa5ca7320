/*
 * Runs the real HTTP server on loopback and gives blocking socket helpers for both ends of a
 * connection. LoopbackDoor starts the server with Door as its handler, and exchange opens a new
 * connection to it for each call. Listener and read_head take the other side, accepting a
 * connection and reading the head sent on it. Waits for input go through wait_for with a fixed
 * deadline, so a peer that trickles bytes cannot prolong them. A failure to set up a socket or the
 * server aborts, while a failed send or read just ends the transfer.
 */
#include "tests/fuzz/support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <openssl/crypto.h>

#include "core/qlm-net/server/http_server.h"
#include "core/qlm-net/server/runtime.h"
#include "core/qlm-net/server/websocket.h"
#include "tests/support/net/echo_door.h"

namespace qlm_fuzz {
namespace {

namespace server = qlm_net::server;

// The most messages one socket reads, so that a peer that never stops cannot hold the target.
constexpr int messages_per_socket = 64;

class Door final : public server::HttpHandler {
 public:
  server::HeadVerdict head(const server::RequestHead& head, const server::ConnectionInfo&) override {
    // Comes first because a WebSocket opening is itself a GET and would otherwise get the plain
    // answer below.
    if (auto switching = server::websocket_switch(head)) return server::Upgrade{std::move(*switching)};
    if (head.method == "GET" || head.method == "HEAD") return server::Answer{server::Response::text(200, std::string(head.path()))};
    return server::ReadBody{.max_bytes = 16 * 1024};
  }
  void request(server::Request request, const server::ConnectionInfo&, server::Reply reply) override {
    // A body that reaches the handler must have its declared length; chunked requests declare none
    // and skip the check.
    if (request.head.content_length && request.body.size() != *request.head.content_length) std::abort();
    reply.send(server::Response::text(200, std::to_string(request.body.size())));
  }
  void upgraded(server::WebSocket socket, const server::RequestHead&) override {
    qlm_test::net::echo_messages(std::move(socket), {.max_messages = messages_per_socket});
  }
};

bool wait_for(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  // Rounds down to whole milliseconds, so less than one left counts as expired. The check below
  // also keeps a negative timeout from poll, which would wait forever.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd entry{fd, events, 0};
  return ::poll(&entry, 1, static_cast<int>(left.count())) > 0;
}

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

LoopbackDoor::LoopbackDoor() : runtime_(std::make_unique<server::Runtime>(server::RuntimeOptions{})) {
  // OpenSSL reads its configuration once, on the first thread that hashes, and leaves a little
  // error state with that thread when it ends. Read it here, on the main thread, which outlives
  // the check for leaks at exit.
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  // Short limits, so that an unfinished request is dropped after half a second instead of holding
  // up the fuzzer.
  server::ServerLimits limits;
  limits.idle = std::chrono::milliseconds(500);
  limits.request_time = std::chrono::milliseconds(500);
  limits.write_time = std::chrono::milliseconds(500);
  auto started = server::HttpServer::start(*runtime_, {}, limits, std::make_shared<Door>());
  if (!started) std::abort();
  server_ = std::make_unique<server::HttpServer>(std::move(*started));
}

LoopbackDoor::~LoopbackDoor() {
  // The server runs on the runtime, so it is stopped and destroyed before the runtime stops.
  server_->stop();
  server_.reset();
  runtime_->stop();
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A peer that has closed gives an error here instead of a SIGPIPE that would kill the process.
    // A short send is continued: 4 of 10 bytes leave 6.
    const auto wrote = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (wrote <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

std::string exchange(std::uint16_t port, std::string_view bytes, std::chrono::milliseconds wait) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) std::abort();
  const auto address = loopback(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::abort();
  // The half-close after this tells the server that no more is coming, while its answer can still
  // be read.
  write_all(fd, bytes);
  ::shutdown(fd, SHUT_WR);
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  char chunk[4096];
  // The size is checked before each read, so the answer can pass 1 MiB by up to 4095 bytes.
  while (answer.size() < (1U << 20) && wait_for(fd, POLLIN, deadline)) {
    const auto got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return answer;
}

Listener::Listener() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system choose a free port; getsockname then writes the chosen one back into
  // the address.
  auto address = loopback(0);
  socklen_t length = sizeof address;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::abort();
  }
  port_ = ntohs(address.sin_port);
}

Listener::~Listener() { ::close(fd_); }

// Answers -1 on a timeout or a failed accept; otherwise the caller owns the descriptor and must
// close it.
int Listener::accept(std::chrono::milliseconds wait) const {
  if (!wait_for(fd_, POLLIN, std::chrono::steady_clock::now() + wait)) return -1;
  return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string read_head(int fd, std::chrono::milliseconds wait) {
  std::string head;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  char c = 0;
  // Reads one byte at a time so that whatever follows the blank line stays in the socket for the
  // next reader. The head may come back incomplete, on a timeout, a close or at 8192 bytes.
  while (head.size() < 8192 && !head.ends_with("\r\n\r\n") && wait_for(fd, POLLIN, deadline)) {
    if (::recv(fd, &c, 1, 0) != 1) break;
    head.push_back(c);
  }
  return head;
}

}  // namespace qlm_fuzz
