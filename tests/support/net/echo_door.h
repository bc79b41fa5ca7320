// A small door for the server's tests and benchmarks: answers GET /hello, echoes POST /echo
// from a blocking worker, and upgrades GET /ws to a WebSocket that echoes every message.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "core/qlm-net/server/http_server.h"
#include "core/qlm-net/server/runtime.h"

namespace qlm_test::net {

// How a WebSocket echoes: everything it reads goes back as it came, text as text.
struct EchoOptions {
  int max_messages = 0;  // stop reading after this many (0: no end), so a peer cannot hold the loop
  // Runs on the door thread after the nth message has been read, before it goes back.
  std::function<void(int n, qlm_net::server::WebSocket& socket)> heard;
  // Runs on the door thread once the peer has closed or the connection failed (not when the
  // runtime stops first, nor after `max_messages`).
  std::function<void()> ended;
};

// Echoes on `socket`, on the door thread, until it ends.
void echo_messages(qlm_net::server::WebSocket socket, EchoOptions options);

class EchoDoor : public qlm_net::server::HttpHandler {
 public:
  explicit EchoDoor(qlm_net::server::Runtime& runtime) : runtime_(runtime) {}

  bool connected(const qlm_net::server::ConnectionInfo& connection) override;
  qlm_net::server::HeadVerdict head(const qlm_net::server::RequestHead& head,
                                    const qlm_net::server::ConnectionInfo& connection) override;
  void request(qlm_net::server::Request request, const qlm_net::server::ConnectionInfo& connection,
               qlm_net::server::Reply reply) override;
  void upgraded(qlm_net::server::WebSocket socket, const qlm_net::server::RequestHead& head) override;

  std::vector<qlm_net::server::ConnectionInfo> connections() const;
  // Answers the request to /held that is waiting, if any.
  bool release_held(std::string body);
  std::atomic<int> held{0};
  std::atomic<int> sockets_open{0};
  std::atomic<int> settle_after_messages{-1};  // settle a socket after this many messages

 private:
  qlm_net::server::Runtime& runtime_;
  mutable std::mutex mutex_;
  std::vector<qlm_net::server::ConnectionInfo> connections_;
  std::optional<qlm_net::server::Reply> held_;
};

}  // namespace qlm_test::net
