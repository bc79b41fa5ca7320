#include "tests/support/net/echo_door.h"

#include "core/qlm-net/server/detail/asio.h"

namespace qlm_test::net {

using namespace qlm_net::server;

bool EchoDoor::connected(const ConnectionInfo& connection) {
  std::lock_guard lock(mutex_);
  connections_.push_back(connection);
  return true;
}

std::vector<ConnectionInfo> EchoDoor::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

HeadVerdict EchoDoor::head(const RequestHead& head, const ConnectionInfo& /*connection*/) {
  if (head.path() == "/hello" && (head.method == "GET" || head.method == "HEAD")) {
    return Answer{Response::text(200, "hello")};
  }
  if (head.path() == "/echo" && head.method == "POST") {
    return ReadBody{.max_bytes = 1024, .too_large = Response::text(413, "body too large")};
  }
  if (head.path() == "/held" && head.method == "POST") return ReadBody{.max_bytes = 1024};
  if (head.path() == "/large" && head.method == "POST") return ReadBody{.max_bytes = 1024 * 1024};
  if (head.path() == "/ws") {
    if (auto switching = websocket_switch(head)) return Upgrade{std::move(*switching)};
    return Answer{Response::text(400, "not a WebSocket request")};
  }
  return Answer{Response::empty(404)};
}

void EchoDoor::request(Request request, const ConnectionInfo& /*connection*/, Reply reply) {
  if (request.head.path() == "/large") {
    reply.send(Response::text(200, std::to_string(request.body.size())));
    return;
  }
  if (request.head.path() == "/held") {
    std::lock_guard lock(mutex_);
    held_.emplace(std::move(reply));
    ++held;
    return;
  }
  runtime_.run_blocking([request = std::move(request), reply = std::make_shared<Reply>(std::move(reply))] {
    reply->send(Response::text(200, request.body, "application/octet-stream"));
  });
}

bool EchoDoor::release_held(std::string body) {
  std::lock_guard lock(mutex_);
  if (!held_) return false;
  held_->send(Response::text(200, std::move(body)));
  held_.reset();
  return true;
}

namespace {

asio::awaitable<void> echo(WebSocket socket, EchoDoor& door) {
  ++door.sockets_open;
  auto& ws = stream_of(socket);
  beast::flat_buffer buffer;
  int messages = 0;
  for (;;) {
    auto [error, size] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
    (void)size;
    if (error) break;
    if (++messages == door.settle_after_messages.load()) socket.settle();
    ws.text(ws.got_text());
    auto [write_error, written] = co_await ws.async_write(buffer.data(), asio::as_tuple(asio::use_awaitable));
    (void)written;
    if (write_error) break;
    buffer.consume(buffer.size());
  }
  --door.sockets_open;
}

}  // namespace

void EchoDoor::upgraded(WebSocket socket, const RequestHead& /*head*/) {
  asio::co_spawn(io_context_of(runtime_), echo(std::move(socket), *this), asio::detached);
}

}  // namespace qlm_test::net
