/*
 * Serves a few fixed paths and echoes WebSocket messages. `head` settles each request from its
 * head: it answers at once, asks for the body, which then arrives in `request`, or switches to a
 * WebSocket, which arrives in `upgraded`. A reply to /held is parked until `release_held` sends
 * it. The mutex guards that reply and the connection list, while the counters are atomics that
 * tests can read without it.
 */
#include "tests/support/net/echo_door.h"

#include "core/qlm-net/server/websocket.h"

#include <memory>

namespace qlm_test::net {

using namespace qlm_net::server;

bool EchoDoor::connected(const ConnectionInfo& connection) {
  std::lock_guard lock(mutex_);
  connections_.push_back(connection);
  return true;
}

// Returns a copy made under the lock, so the caller can walk it while new connections are added.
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
  // A known path with the wrong method ends here too: GET /echo is answered 404, not 405.
  return Answer{Response::empty(404)};
}

void EchoDoor::request(Request request, const ConnectionInfo& /*connection*/, Reply reply) {
  // Only the size goes back, so a body of 5000 bytes is answered "5000".
  if (request.head.path() == "/large") {
    reply.send(Response::text(200, std::to_string(request.body.size())));
    return;
  }
  if (request.head.path() == "/held") {
    std::lock_guard lock(mutex_);
    // There is room for one waiting reply; a second /held request replaces the first one's. `held`
    // rises after the reply is stored and is not lowered on release, so it counts arrivals.
    held_.emplace(std::move(reply));
    ++held;
    return;
  }
  // The captures of this lambda are const, but the pointer still reaches a Reply that is not.
  runtime_.run_blocking([request = std::move(request), reply = std::make_shared<Reply>(std::move(reply))] {
    reply->send(Response::text(200, request.body, "application/octet-stream"));
  });
}

bool EchoDoor::release_held(std::string body) {
  std::lock_guard lock(mutex_);
  if (!held_) return false;
  held_->send(Response::text(200, std::move(body)));
  // Emptied so that one reply is not sent twice; the next call returns false until another /held
  // request comes.
  held_.reset();
  return true;
}

namespace {

// Nothing owns an Echo but the callbacks of its pending read or write, so it must be created by
// `make_shared`, and it goes when a step starts no further one.
class Echo : public std::enable_shared_from_this<Echo> {
 public:
  Echo(WebSocket socket, EchoOptions options) : socket_(std::move(socket)), options_(std::move(options)) {}

  void next() {
    if (options_.max_messages > 0 && messages_ >= options_.max_messages) return;
    socket_.read([self = shared_from_this()](WebSocket::Received received) {
      if (!received) return self->end();
      ++self->messages_;
      if (self->options_.heard) self->options_.heard(self->messages_, self->socket_);
      // The next read waits for this write to finish, so one message is in hand at a time and
      // echoes keep their order.
      self->socket_.write(received->text, std::move(received->bytes), [self](bool written) {
        if (!written) return self->end();
        self->next();
      });
    });
  }

 private:
  void end() {
    if (options_.ended) options_.ended();
  }

  WebSocket socket_;
  EchoOptions options_;
  int messages_ = 0;
};

}  // namespace

void echo_messages(WebSocket socket, EchoOptions options) {
  std::make_shared<Echo>(std::move(socket), std::move(options))->next();
}

void EchoDoor::upgraded(WebSocket socket, const RequestHead& /*head*/) {
  // Raised before the echo starts, so that `ended` cannot lower it first. Both callbacks hold
  // `this`: the door must outlive its sockets.
  ++sockets_open;
  echo_messages(std::move(socket), {.heard =
                                        [this](int n, WebSocket& open) {
                                          // Counting starts at 1, so the default of -1 never
                                          // matches. With 3, the socket is settled after the third
                                          // message is read and before it is echoed.
                                          if (n == settle_after_messages.load()) open.settle();
                                        },
                                    .ended = [this] { --sockets_open; }});
}

}  // namespace qlm_test::net
