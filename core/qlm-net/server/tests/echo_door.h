// A small door for the server's tests and benchmarks: answers GET /hello, echoes POST /echo
// from a blocking worker, and upgrades GET /ws to a WebSocket that echoes every message.
#pragma once

#include "core/qlm-net/server/http_server.h"
#include "core/qlm-net/server/runtime.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace qlm_net::server::testing {

class EchoDoor : public HttpHandler {
 public:
  explicit EchoDoor(Runtime& runtime) : runtime_(runtime) {}

  bool connected(const ConnectionInfo& connection) override;
  HeadVerdict head(const RequestHead& head, const ConnectionInfo& connection) override;
  void request(Request request, const ConnectionInfo& connection, Reply reply) override;
  void upgraded(WebSocket socket, const RequestHead& head) override;

  std::vector<ConnectionInfo> connections() const;
  // Answers the request to /held that is waiting, if any.
  bool release_held(std::string body);
  std::atomic<int> held{0};
  std::atomic<int> sockets_open{0};
  std::atomic<int> settle_after_messages{-1};  // settle a socket after this many messages

 private:
  Runtime& runtime_;
  mutable std::mutex mutex_;
  std::vector<ConnectionInfo> connections_;
  std::optional<Reply> held_;
};

}  // namespace qlm_net::server::testing
