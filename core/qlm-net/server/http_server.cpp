/*
 * Listens on a TCP port and runs one coroutine per accepted connection on the runtime's loop. Each
 * coroutine reads a request head, asks the handler for a verdict, and then answers, reads the body
 * and waits for a Reply, or hands the descriptor to a WebSocket. Slots, counters and timers belong
 * to that loop, so Reply::send and HttpServer::stop post their work to it. Stopping closes the
 * listener and idle connections, lets requests in progress finish, and completes when the last
 * connection coroutine has ended.
 */
#include "core/qlm-net/server/http_server.h"

#include "core/qlm-base/error.h"
#include "core/qlm-net/server/detail/connection_slots.h"
#include "core/qlm-net/server/detail/loop.h"
#include "core/qlm-net/server/detail/upgrade.h"
#include "core/qlm-net/server/websocket.h"

#include <boost/asio.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fcntl.h>

#include <future>

namespace qlm_net::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace asio::experimental::awaitable_operators;

namespace {

// Makes awaited operations return their error code as a value instead of throwing it, so a closed
// connection is handled as an ordinary branch.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
// After a failed accept that the peer did not cause (out of descriptors, say).
constexpr std::chrono::seconds accept_pause{1};

// Asio leaves its sockets open across exec: a program this one starts (the speech helper, the
// installer) would otherwise keep the door's port and its connections after this one has gone.
void close_on_exec(int socket) { ::fcntl(socket, F_SETFD, ::fcntl(socket, F_GETFD) | FD_CLOEXEC); }

std::string text_of(beast::string_view view) { return {view.data(), view.size()}; }

Endpoint endpoint_of(const tcp::endpoint& endpoint) {
  auto address = endpoint.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  return {address.to_string(), endpoint.port()};
}

// Copies everything out of the parser, because the parser is later moved from to read the body
// while the head is still needed. Repeated headers stay separate and in order.
RequestHead head_of(const http::request<http::empty_body>& message, const http::request_parser<http::empty_body>& parser) {
  RequestHead head;
  head.method = text_of(message.method_string());
  head.target = text_of(message.target());
  head.version = message.version();
  for (const auto& field : message) {
    head.headers.push_back({text_of(field.name_string()), text_of(field.value())});
  }
  if (const auto length = parser.content_length()) head.content_length = *length;
  head.chunked = parser.chunked();
  return head;
}

template <typename Body>
void fill(http::response<Body>& out, const Response& response) {
  out.version(11);
  out.result(response.status);
  out.reason(response.reason.empty() ? reason_phrase(response.status) : std::string_view(response.reason));
  // insert keeps earlier fields of the same name, where set would replace them; two Set-Cookie
  // headers both go out.
  for (const auto& header : response.headers) out.insert(header.name, header.value);
}

// Writes an answer. Content-Length comes from the body; a HEAD request's answer has no body.
asio::awaitable<beast::error_code> write_answer(beast::tcp_stream& stream, const Response& response,
                                                bool head_request, bool keep_alive) {
  http::response<http::string_body> out;
  fill(out, response);
  out.keep_alive(keep_alive);
  // Set from the answer's own body and not from out, so a HEAD request learns the length it would
  // have got with GET.
  out.content_length(response.body.size());
  if (head_request) {
    http::response_serializer<http::string_body> serializer(out);
    auto [error, written] = co_await http::async_write_header(stream, serializer, use_tuple);
    (void)written;
    co_return error;
  }
  out.body() = response.body;
  auto [error, written] = co_await http::async_write(stream, out, use_tuple);
  (void)written;
  co_return error;
}

// After an answer that leaves part of the request unread: stops sending, then reads and drops
// what the client still sends, for a bounded time and amount, before the connection closes.
// Closed at once, a socket with unread bytes is reset, and the client may lose the answer.
constexpr std::chrono::seconds linger_time{1};
constexpr std::size_t linger_bytes = 1024 * 1024;

// Both limits cover the whole drain: the deadline is set once, before the loop, so a client
// sending a trickle cannot extend it.
asio::awaitable<void> linger(beast::tcp_stream& stream) {
  beast::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream.expires_after(linger_time);
  std::array<char, 4096> sink{};
  std::size_t dropped = 0;
  while (dropped < linger_bytes) {
    auto [error, size] = co_await stream.async_read_some(asio::buffer(sink), use_tuple);
    if (error) break;
    dropped += size;
  }
}

// Hands the connection over to its WebSocket, and completes on the door thread with it, or with
// none when the connection failed meanwhile.
auto take_over(asio::io_context& io, detail::Upgraded upgraded) {
  // Wraps the callback form of detail::take_over so that serve can co_await it. The coroutine
  // resumes when the callback is called.
  return asio::async_initiate<const asio::use_awaitable_t<>&, void(std::optional<WebSocket>)>(
      [&io](auto handler, detail::Upgraded upgraded) {
        // std::function requires a copyable target and the completion handler can only be moved,
        // so the handler sits behind a shared pointer that the lambda can copy.
        auto waiting = std::make_shared<decltype(handler)>(std::move(handler));
        detail::take_over(io, std::move(upgraded), [waiting](std::optional<WebSocket> socket) {
          std::move (*waiting)(std::move(socket));
        });
      },
      asio::use_awaitable, std::move(upgraded));
}

}  // namespace

// Shared by a Reply, which may outlive the request, and the serve coroutine waiting for the
// answer.
struct Reply::State {
  // Door thread only.
  std::optional<Response> answer;
  // Points to a timer in serve's frame. serve sets it to null once it has the answer, so that a
  // later task cannot reach a timer that is gone.
  asio::steady_timer* wake = nullptr;
  // Turns false once, by the first send. It is atomic because it is read and changed outside the
  // posted task.
  std::atomic<bool> waiting{true};
  std::function<void(std::function<void()>)> post;
};

Reply::Reply(std::shared_ptr<State> state) : state_(std::move(state)) {}
Reply::Reply(Reply&&) noexcept = default;
// A reply that is overwritten while still unanswered sends a 500 first; otherwise the connection
// waiting for it would wait forever.
Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (state_) send(Response::empty(500));
    state_ = std::move(other.state_);
  }
  return *this;
}
// A handler that drops its Reply, for example on an early return, still gives the client an
// answer.
Reply::~Reply() {
  if (state_) send(Response::empty(500));
}

// Moving state_ out makes this object spent, and the exchange lets one answer through at most. The
// answer is stored before the timer is cancelled, so the woken coroutine finds it in place.
void Reply::send(Response response) {
  if (!state_) return;
  auto state = std::move(state_);
  if (!state->waiting.exchange(false)) return;
  state->post([state, response = std::move(response)]() mutable {
    state->answer = std::move(response);
    if (state->wake) state->wake->cancel();
  });
}

bool Reply::waiting() const { return state_ && state_->waiting.load(); }

void HttpHandler::request(Request /*request*/, const ConnectionInfo& /*connection*/, Reply reply) {
  reply.send(Response::empty(500));
}

void HttpHandler::upgraded(WebSocket /*socket*/, const RequestHead& /*head*/) {}

// Kept alive by the HttpServer and also by the accept loop and each connection coroutine, which
// hold a shared pointer to it while they run.
struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
  // The loop is reached through runtime, and the acceptor is built on io, so the three members
  // must stay declared in this order.
  Impl(const Runtime& owner, ServerLimits limits, std::shared_ptr<HttpHandler> handler)
      : runtime(owner.impl()), io(io_context_of(runtime)), acceptor(io), limits(limits), handler(std::move(handler)) {}

  // Held so that the loop outlives the listening socket.
  std::shared_ptr<Runtime::Impl> runtime;
  asio::io_context& io;
  tcp::acceptor acceptor;
  Endpoint bound;
  ServerLimits limits;
  std::shared_ptr<HttpHandler> handler;

  // Door thread only.
  detail::Slots slots;
  std::uint64_t next_id = 1;
  bool stopping = false;
  // Differs from slots.size(): an upgraded connection keeps its slot after its coroutine has
  // ended, and stopping does not wait for it.
  std::size_t http_connections = 0;  // connection tasks still running
  // Present only while the accept loop sits out a failure, so begin_stop can tell whether there is
  // a wait to cancel.
  std::optional<asio::steady_timer> pause;
  std::shared_ptr<std::promise<void>> stopped;
  bool stop_requested = false;  // owner's thread

  asio::awaitable<void> accept_loop();
  asio::awaitable<void> serve(tcp::socket socket, std::shared_ptr<detail::Slot> slot);
  void make_room_for(tcp::socket& socket);
  void connection_ended();
  void begin_stop();
};

// Leaves the new socket open if there is a place for it. At the limit, either the oldest unsettled
// connection is dropped in its favour, or, when the policy differs or no such connection exists,
// the new socket is closed, which the caller detects with is_open.
void HttpServer::Impl::make_room_for(tcp::socket& socket) {
  if (slots.size() < limits.connections) return;
  if (limits.overflow == Overflow::close_oldest_unsettled) {
    if (auto oldest = slots.oldest_unsettled()) {
      if (oldest->drop) oldest->drop();
      slots.release(oldest);
      return;
    }
  }
  beast::error_code ignored;
  socket.close(ignored);
}

asio::awaitable<void> HttpServer::Impl::accept_loop() {
  // Holds the server while the loop is suspended, since co_spawn keeps only the coroutine frame.
  auto self = shared_from_this();
  while (!stopping) {
    auto [error, socket] = co_await acceptor.async_accept(use_tuple);
    // begin_stop may have run during the wait; a socket accepted in that moment is closed as it
    // goes out of scope.
    if (stopping) break;
    if (error) {
      if (error == asio::error::operation_aborted || error == asio::error::bad_descriptor) break;
      // These concern one client that has gone away, so the next accept can follow at once.
      if (error == asio::error::connection_aborted || error == asio::error::connection_reset ||
          error == asio::error::connection_refused) {
        continue;
      }
      // A shortage would make the next accept fail at once as well, and without the pause the loop
      // would spin. begin_stop cancels the wait, and the loop condition then ends the loop.
      pause.emplace(io, accept_pause);
      co_await pause->async_wait(use_tuple);
      pause.reset();
      continue;
    }
    close_on_exec(socket.native_handle());
    make_room_for(socket);
    if (!socket.is_open()) continue;
    auto slot = slots.add(next_id++);
    // Counted before the coroutine starts, because its Ending takes the count down on every way
    // out.
    ++http_connections;
    asio::co_spawn(io, serve(std::move(socket), std::move(slot)), asio::detached);
  }
}

// Emptying stopped with exchange keeps the promise from being set twice.
void HttpServer::Impl::connection_ended() {
  --http_connections;
  if (stopping && http_connections == 0 && stopped) {
    std::exchange(stopped, nullptr)->set_value();
  }
}

asio::awaitable<void> HttpServer::Impl::serve(tcp::socket socket, std::shared_ptr<detail::Slot> slot) {
  auto self = shared_from_this();
  // Cleans up on every co_return. It is declared before the stream and so runs after the stream is
  // destroyed, which is why drop, holding a reference to that stream, is cleared. An upgraded slot
  // is left alone, because the WebSocket gives it back through its own release function.
  struct Ending {
    Impl& server;
    std::shared_ptr<detail::Slot>& slot;
    ~Ending() {
      if (slot && !slot->upgraded) {
        slot->drop = nullptr;
        server.slots.release(slot);
      }
      server.connection_ended();
    }
  } ending{*this, slot};

  ConnectionInfo info;
  info.id = slot->id;
  beast::error_code error;
  const auto peer = socket.remote_endpoint(error);
  if (error) co_return;
  const auto local = socket.local_endpoint(error);
  if (error) co_return;
  info.peer = endpoint_of(peer);
  info.local = endpoint_of(local);
  // A refusal here closes the connection without an answer, before a byte is read.
  if (!handler->connected(info)) co_return;

  beast::tcp_stream stream(std::move(socket));
  // Lets make_room_for and begin_stop end this connection from outside the coroutine: the close
  // makes its pending operation fail, and serve then returns by itself.
  slot->drop = [&stream] {
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream.socket().close(ignored);
  };
  // Lives across requests, since one read may also bring the start of the next request. Its cap
  // makes an oversized head fail with buffer_overflow.
  beast::flat_buffer buffer(limits.head_bytes);
  asio::steady_timer idle(io);

  for (;;) {
    // Bytes left from the previous read are already off the socket, so waiting for it to become
    // readable could stall a request that has arrived.
    if (buffer.size() == 0) {
      // Wait for the first byte of a request without holding a buffer's worth of memory.
      idle.expires_after(limits.idle);
      // The operator cancels whichever wait loses; index 1 means the idle time ran out first.
      auto outcome = co_await (stream.socket().async_wait(tcp::socket::wait_read, use_tuple) ||
                               idle.async_wait(use_tuple));
      if (outcome.index() == 1) co_return;
      if (auto [wait_error] = std::get<0>(outcome); wait_error) co_return;
      if (stopping && !slot->busy) co_return;
    }
    // From here to the end of the answer begin_stop leaves the connection alone, so a request
    // under way is completed.
    slot->busy = true;
    // One deadline covers the head and the body together, so a client cannot gain time by sending
    // slowly. Only a 100 Continue starts it afresh.
    stream.expires_after(limits.request_time);
    http::request_parser<http::empty_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(limits.head_bytes, UINT32_MAX)));
    parser.body_limit(boost::none);  // the door judges the declared length
    auto [read_error, read] = co_await http::async_read_header(stream, buffer, parser, use_tuple);
    (void)read;
    if (read_error == http::error::header_limit || read_error == http::error::buffer_overflow) {
      // Answers get a deadline of their own, because the one for reading may be almost used up.
      stream.expires_after(limits.write_time);
      if (!co_await write_answer(stream, Response::empty(431), false, false)) co_await linger(stream);
      co_return;
    }
    if (read_error) {
      // Only malformed input earns a 400. A client that closed, ran out of time or was cut off
      // gets no answer.
      if (read_error != http::error::end_of_stream && read_error != beast::error::timeout &&
          read_error != asio::error::operation_aborted && buffer.size() > 0) {
        stream.expires_after(limits.write_time);
        if (!co_await write_answer(stream, Response::empty(400), false, false)) co_await linger(stream);
      }
      co_return;
    }

    const RequestHead head = head_of(parser.get(), parser);
    const bool head_request = parser.get().method() == http::verb::head;
    bool keep_alive = parser.get().keep_alive() && !stopping;
    HeadVerdict verdict = handler->head(head, info);

    if (auto* answer = std::get_if<Answer>(&verdict)) {
      // The body of this request stays unread, and on a kept connection its bytes would be parsed
      // as the next request. So a request with a body always ends the connection here.
      keep_alive = keep_alive && !answer->response.close && !head.has_body();
      stream.expires_after(limits.write_time);
      if (co_await write_answer(stream, answer->response, head_request, keep_alive)) co_return;
      if (head.has_body()) {
        co_await linger(stream);
        co_return;
      }
    } else if (auto* read_body = std::get_if<ReadBody>(&verdict)) {
      // The handler may lower the server's limit but not raise it: 10 MB asked for under a limit
      // of 1 MB gives 1 MB.
      const std::size_t max = std::min(read_body->max_bytes, limits.body_bytes);
      // Refuses on the declared length before reading any of the body. A chunked body declares
      // none and is caught by body_limit during the read.
      if (head.content_length && *head.content_length > max) {
        stream.expires_after(limits.write_time);
        if (!co_await write_answer(stream, read_body->too_large, head_request, false)) co_await linger(stream);
        co_return;
      }
      // A client that waits to be told before it sends its body is told now.
      if (const auto* expect = head.first("Expect"); expect && beast::iequals(*expect, "100-continue")) {
        http::response<http::empty_body> go_on{http::status::continue_, 11};
        stream.expires_after(limits.write_time);
        auto [continue_error, continue_written] = co_await http::async_write(stream, go_on, use_tuple);
        (void)continue_written;
        if (continue_error) co_return;
        stream.expires_after(limits.request_time);
      }
      // Continues from the parsed head with a body type that stores text. The first parser had no
      // body limit, so the real one must be set before reading.
      http::request_parser<http::string_body> body_parser(std::move(parser));
      body_parser.body_limit(max);
      auto [body_error, body_read] = co_await http::async_read(stream, buffer, body_parser, use_tuple);
      (void)body_read;
      if (body_error) {
        if (body_error == http::error::body_limit) {
          stream.expires_after(limits.write_time);
          if (!co_await write_answer(stream, read_body->too_large, head_request, false)) co_await linger(stream);
        }
        co_return;
      }
      // The handler may take as long as it needs; no deadline runs until its answer is written.
      stream.expires_never();
      Request request{head, std::move(body_parser.get().body())};

      auto state = std::make_shared<Reply::State>();
      // Never expires by itself and serves purely as something to wait on, which send ends by
      // cancelling it.
      asio::steady_timer wake(io, asio::steady_timer::time_point::max());
      state->wake = &wake;
      // The weak pointer keeps a Reply held for long from prolonging the runtime's life. Once the
      // runtime is gone, the task is dropped.
      state->post = [weak = std::weak_ptr<Runtime::Impl>(runtime)](std::function<void()> task) {
        if (const auto loop = weak.lock()) spawn_on(loop, std::move(task));
      };
      handler->request(std::move(request), info, Reply(state));
      // The answer comes through the runtime's queue, which also cancels the wait.
      while (!state->answer) co_await wake.async_wait(use_tuple);
      state->wake = nullptr;
      // Looks at stopping again, since a stop may have begun while the handler was working.
      keep_alive = keep_alive && !state->answer->close && !stopping;
      stream.expires_after(limits.write_time);
      if (co_await write_answer(stream, *state->answer, head_request, keep_alive)) co_return;
    } else {
      auto& upgrade = std::get<Upgrade>(verdict);
      http::response<http::empty_body> switching;
      fill(switching, upgrade.switching);
      stream.expires_after(limits.write_time);
      auto [write_error, written] = co_await http::async_write(stream, switching, use_tuple);
      (void)written;
      // The handler may put another status in switching; it is sent, and the connection ends
      // without a hand-over.
      if (write_error || upgrade.switching.status != 101) co_return;
      stream.expires_never();

      detail::Upgraded upgraded;
      // The client may send frames right behind its request. They were read along with the head
      // and would be lost if the WebSocket started from the socket alone.
      upgraded.rest.assign(static_cast<const char*>(buffer.data().data()), buffer.size());
      upgraded.message_bytes = limits.websocket_message_bytes;
      upgraded.frame_bytes = limits.websocket_frame_bytes;
      upgraded.handshake_time = limits.write_time;
      upgraded.info = info;
      upgraded.slot = slot;
      // Holds the server weakly, so an open WebSocket does not keep a destroyed server alive. If
      // the server has gone, there is no slot table left to update.
      upgraded.release = [weak = weak_from_this(), slot] {
        slot->drop = nullptr;
        if (auto server = weak.lock()) server->slots.release(slot);
      };
      // The stream is about to lose its socket, so drop must not act on it any more.
      slot->drop = nullptr;
      beast::error_code handover_error;
      // Asked while the stream still owns the socket; after the release there is only a bare
      // descriptor.
      upgraded.family = stream.socket().local_endpoint(handover_error).protocol().family();
      if (handover_error) co_return;
      // Takes the descriptor away from Asio without closing it. From here the stream's destructor
      // no longer closes the connection.
      upgraded.socket = stream.release_socket().release(handover_error);
      if (handover_error) co_return;
      auto socket = co_await take_over(io, std::move(upgraded));
      if (!socket) co_return;
      handler->upgraded(std::move(*socket), head);
      co_return;
    }
    // Marks the connection idle again, so begin_stop may drop it between requests.
    slot->busy = false;
    if (!keep_alive || stopping) {
      beast::error_code ignored;
      stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
      co_return;
    }
  }
}

// stopping is set first, so that the coroutines woken by the closes and cancels below see it. Busy
// connections finish their answer and upgraded ones are left to their WebSocket. With no coroutine
// running, nobody would call connection_ended, so the promise is fulfilled here.
void HttpServer::Impl::begin_stop() {
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  if (pause) pause->cancel();
  slots.each([](const std::shared_ptr<detail::Slot>& slot) {
    if (!slot->busy && !slot->upgraded && slot->drop) slot->drop();
  });
  if (http_connections == 0 && stopped) {
    std::exchange(stopped, nullptr)->set_value();
  }
}

// Opens, binds and listens on the caller's thread, so a failure comes back as a StartError before
// any task has been started.
std::expected<HttpServer, StartError> HttpServer::start(Runtime& runtime, ListenOptions listen,
                                                        ServerLimits limits,
                                                        std::shared_ptr<HttpHandler> handler) {
  auto impl = std::make_shared<Impl>(runtime, limits, std::move(handler));
  const auto fail = [](const beast::error_code& error) {
    StartError failure;
    failure.os_error = error.value();
    if (error == asio::error::address_in_use) {
      failure.kind = StartError::Kind::address_in_use;
      failure.sentence = "address in use";
    } else if (error == asio::error::access_denied || error.value() == EPERM) {
      failure.kind = StartError::Kind::permission_denied;
      failure.sentence = "permission denied";
    } else {
      failure.sentence = error.message();
    }
    return std::unexpected(failure);
  };
  beast::error_code error;
  const auto address = asio::ip::make_address(listen.address, error);
  if (error) return fail(error);
  const tcp::endpoint endpoint(address, listen.port);
  impl->acceptor.open(endpoint.protocol(), error);
  if (error) return fail(error);
  close_on_exec(impl->acceptor.native_handle());
  impl->acceptor.set_option(asio::socket_base::reuse_address(true), error);
  // Each step runs only if the one before succeeded, so error holds the first failure.
  if (!error) impl->acceptor.bind(endpoint, error);
  if (!error) impl->acceptor.listen(listen.backlog, error);
  if (error) {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
    return fail(error);
  }
  // Read back after binding, because port 0 asks the system to choose one and port() must report
  // the actual number.
  impl->bound = endpoint_of(impl->acceptor.local_endpoint(error));
  if (error) return fail(error);
  // The system already queues clients from listen onwards, so those arriving before the loop runs
  // are not turned away.
  runtime.spawn([impl] { asio::co_spawn(impl->io, impl->accept_loop(), asio::detached); });
  return HttpServer(std::move(impl));
}

HttpServer::HttpServer(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpServer::HttpServer(HttpServer&&) noexcept = default;
HttpServer& HttpServer::operator=(HttpServer&& other) noexcept {
  if (this != &other) {
    // Stops the server being replaced and waits for its connections before the new one takes its
    // place.
    stop();
    impl_ = std::move(other.impl_);
  }
  return *this;
}
HttpServer::~HttpServer() { stop(); }

std::uint16_t HttpServer::port() const { return impl_->bound.port; }
Endpoint HttpServer::endpoint() const { return impl_->bound; }
std::size_t HttpServer::connections() const { return impl_->slots.size(); }

// Blocks until the last connection coroutine has ended, so a call from the door thread would hold
// up the very loop that has to finish them. A second call and a moved-from object return at once.
void HttpServer::stop() {
  if (!impl_ || impl_->stop_requested) return;
  impl_->stop_requested = true;
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  auto impl = impl_;
  // The runtime drops tasks once it has stopped, and with them the promise: then there is
  // nothing left to wait for.
  spawn_on(impl->runtime, [impl, done = std::move(done)]() mutable {
    // Stored before begin_stop, which may fulfil it immediately.
    impl->stopped = std::move(done);
    impl->begin_stop();
  });
  try {
    // Throws future_error if the promise is destroyed without being set.
    finished.get();
  } catch (const std::future_error&) {
  }
}

}  // namespace qlm_net::server
