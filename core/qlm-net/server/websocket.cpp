// Every WebSocket stream of the network layer, over Beast: the doors' server-side sockets, the
// blocking client and the blocking server end that the test servers use. Beast's WebSocket is
// compiled here and nowhere else, since it costs a core many seconds wherever it is included.
#include "core/qlm-net/server/websocket.h"

#include "core/qlm-net/server/detail/blocking_websocket.h"
#include "core/qlm-net/server/detail/upgrade.h"
#include "core/qlm-net/server/frame_scanner.h"
#include "core/qlm-net/server/http_message.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <optional>

namespace qlm_net::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// A byte stream under a WebSocket that can start with bytes already read (those past the
// opening request's head), can swallow the writes of one step (the stream's own 101, when the
// door has written its own), and ends the connection at the first frame past a limit.
template <typename Next>
class LimitedStream {
 public:
  using next_layer_type = Next;
  using executor_type = typename Next::executor_type;

  // Passes everything to the layer below, so a websocket::stream can be built from a TCP stream
  // alone or from a TCP stream and a TLS context.
  template <typename... Args>
  explicit LimitedStream(Args&&... args) : next_(std::forward<Args>(args)...) {}

  executor_type get_executor() noexcept { return next_.get_executor(); }
  // beast::get_lowest_layer walks down through next_layer, which is how the code below gets at the
  // TCP socket under any of these stacks.
  Next& next_layer() noexcept { return next_; }
  const Next& next_layer() const noexcept { return next_; }

  // To be set before the first read: these bytes came off the connection earlier and have to be
  // seen before any that are still to come.
  void set_prefix(std::string bytes) { prefix_ = std::move(bytes); }
  void set_swallow_writes(bool swallow) { swallow_ = swallow; }
  // The start tells the scanner what it will see first: an HTTP head on a client's stream, where
  // the server's answer passes through here, or a frame where the head has been read already.
  void limit_frames(std::uint64_t max_payload, FrameScanner::Start start) {
    scanner_.emplace(max_payload, start);
  }

  // Hands out the prefix until it is used up, then reads from the layer below. Both ways lead
  // through scan, so an oversized frame turns into a read error before Beast sees its bytes.
  template <typename Buffers, typename Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    return asio::async_initiate<Token, void(beast::error_code, std::size_t)>(
        [this](auto handler, const Buffers& buffers) {
          auto executor = asio::get_associated_executor(handler, next_.get_executor());
          if (!prefix_.empty()) {
            // Copies as much as fits: with a prefix of 10 bytes and room for 4, this read gives 4
            // and the other 6 wait for the next.
            const std::size_t n = asio::buffer_copy(buffers, asio::buffer(prefix_));
            const auto error = scan(buffers, n);
            prefix_.erase(0, n);
            // Posted, not called: an asynchronous operation must not run its handler from inside
            // the call that starts it.
            asio::post(executor, beast::bind_front_handler(std::move(handler), error, n));
            return;
          }
          next_.async_read_some(
              buffers, asio::bind_executor(executor, [this, buffers, handler = std::move(handler)](
                                                         beast::error_code error, std::size_t n) mutable {
                // A read that failed keeps its own error, and its bytes are not scanned.
                if (!error) error = scan(buffers, n);
                std::move(handler)(error, n);
              }));
        },
        token, buffers);
  }

  template <typename Buffers, typename Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    // The flag is looked at as a write starts, so switching it off affects the next write and not
    // one already taken.
    if (!swallow_) return next_.async_write_some(buffers, std::forward<Token>(token));
    return asio::async_initiate<Token, void(beast::error_code, std::size_t)>(
        [this](auto handler, const Buffers& buffers) {
          auto executor = asio::get_associated_executor(handler, next_.get_executor());
          // Reports all the bytes as written, so Beast's composed write is satisfied with one step
          // while nothing reaches the peer.
          asio::post(executor, beast::bind_front_handler(std::move(handler), beast::error_code{},
                                                         asio::buffer_size(buffers)));
        },
        token, buffers);
  }

  // Beast finds these two by argument-dependent lookup when it ends a connection, and a layer of
  // one's own has to supply them. They hand the work to the layer below, so that TLS gets its own
  // shutdown.
  friend void teardown(beast::role_type role, LimitedStream& stream, beast::error_code& error) {
    using websocket::teardown;
    teardown(role, stream.next_, error);
  }
  template <typename Handler>
  friend void async_teardown(beast::role_type role, LimitedStream& stream, Handler&& handler) {
    using websocket::async_teardown;
    async_teardown(role, stream.next_, std::forward<Handler>(handler));
  }

 private:
  // Shows the scanner the first n bytes only, as the buffers may be larger than what was read. The
  // scanner lives in the stream and not in this call because a frame's head can be split between
  // two reads.
  template <typename Buffers>
  beast::error_code scan(const Buffers& buffers, std::size_t n) {
    if (!scanner_) return {};
    const auto read = beast::buffers_prefix(n, buffers);
    for (auto at = asio::buffer_sequence_begin(read); at != asio::buffer_sequence_end(read); ++at) {
      const asio::const_buffer buffer = *at;
      const auto* data = static_cast<const std::byte*>(buffer.data());
      // The same error that Beast gives for its message limit, so callers see "message too big"
      // for either.
      if (!scanner_->feed({data, buffer.size()})) return websocket::error::message_too_big;
    }
    return {};
  }

  Next next_;
  std::string prefix_;
  bool swallow_ = false;
  // Empty means no limit on frames beyond the one on messages.
  std::optional<FrameScanner> scanner_;
};

// The stream of an upgraded server-side socket.
using ServerStream = websocket::stream<LimitedStream<beast::tcp_stream>>;

// Makes `fd`, a connected TCP socket of `family`, a socket on `io`; closes it on failure.
std::optional<tcp::socket> adopt(asio::io_context& io, int fd, int family, beast::error_code& error) {
  tcp::socket socket(io);
  // The protocol has to match the descriptor, so every family but AF_INET6 is taken for IPv4. From
  // a successful assign on, the socket owns the descriptor; after a failed one it is still ours to
  // close.
  socket.assign(family == AF_INET6 ? tcp::v6() : tcp::v4(), fd, error);
  if (error) {
    ::close(fd);
    return std::nullopt;
  }
  return socket;
}

std::string read_failure(const beast::error_code& error) {
  if (error == websocket::error::closed) return "closed";
  if (error == websocket::error::message_too_big) return "message too big";
  return error.message();
}

// Beast's reason and ping strings have a fixed capacity, since a control frame carries at most 125
// bytes, and assigning more would throw. A close reason also shares that space with its two-byte
// code, so one of 200 bytes is cut to 123.
template <typename Reason>
void assign_reason(Reason& reason, std::string_view text) {
  reason.assign(text.data(), std::min<std::size_t>(text.size(), reason.max_size()));
}

// A request that passes Beast's own opening-handshake checks. The door has already judged the
// real one and written its own 101, so the stream's answer to this one is swallowed.
http::request<http::empty_body> stand_in_opening() {
  http::request<http::empty_body> request{http::verb::get, "/", 11};
  request.set(http::field::host, "localhost");
  request.set(http::field::connection, "Upgrade");
  request.set(http::field::upgrade, "websocket");
  // The key only shapes the accept value in an answer that nobody receives, so a fixed one will
  // do.
  request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
  request.set(http::field::sec_websocket_version, "13");
  return request;
}

}  // namespace

// ---- The doors' sockets ----

struct WebSocket::Impl {
  Impl(ServerStream stream, ConnectionInfo info) : stream(std::move(stream)), info(std::move(info)) {
    // The member is named through this because the parameter of the same name has just been moved
    // from. The callback keeps the address of this Impl, which is why an Impl stays on the heap
    // and is never moved itself.
    this->stream.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind == websocket::frame_type::pong && on_pong) on_pong();
    });
  }
  // The one place where a socket that was taken over gives back its slot, so it happens however
  // the socket ends.
  ~Impl() {
    if (release) release();
  }

  ServerStream stream;
  ConnectionInfo info;
  std::shared_ptr<detail::Slot> slot;
  std::function<void()> release;  // gives the slot back to the server, if it still runs
  // Only one read may be under way at a time, as they share this buffer.
  beast::flat_buffer incoming;    // the read under way
  // Beast writes from this string without copying it, so it has to stay unchanged until the write
  // completes; a second write must wait for that.
  std::string outgoing;           // the message being written
  std::function<void()> on_pong;
  std::shared_ptr<asio::steady_timer> close_limit;  // the wait for the peer's close, held here alone
};

WebSocket::WebSocket(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// A move hands over the pointer and leaves the Impl where it is, so references held by pending
// handlers stay good. The moved-from socket has no Impl and must not be used.
WebSocket::WebSocket(WebSocket&&) noexcept = default;
WebSocket& WebSocket::operator=(WebSocket&&) noexcept = default;
WebSocket::~WebSocket() = default;

const ConnectionInfo& WebSocket::connection() const { return impl_->info; }

void WebSocket::settle() {
  if (impl_->slot) impl_->slot->settled = true;
}

// Ends the TCP connection with no close frame. Operations under way complete with an error, so
// their callbacks still hear of it.
void WebSocket::drop() {
  beast::error_code ignored;
  beast::get_lowest_layer(impl_->stream).socket().close(ignored);
}

void WebSocket::read(std::function<void(Received)> done) {
  Impl& impl = *impl_;
  // Beast appends to the buffer, so the last message has to go first for the size reported below
  // to cover just the new one.
  impl.incoming.clear();
  impl.stream.async_read(impl.incoming, [&impl, done = std::move(done)](beast::error_code error, std::size_t size) {
    // The error is looked at before anything in the Impl, as a read may fail precisely because the
    // socket is being destroyed.
    if (error) {
      done(std::unexpected(read_failure(error)));
      return;
    }
    // The message is copied out before the callback runs, which leaves the callback free to start
    // the next read into the same buffer.
    done(Message{.text = impl.stream.got_text(),
                 .bytes = std::string(static_cast<const char*>(impl.incoming.data().data()), size)});
  });
}

void WebSocket::write(bool text, std::string bytes, std::function<void(bool)> done) {
  Impl& impl = *impl_;
  impl.outgoing = std::move(bytes);
  // Sets the kind of the next message, so it has to come before the write starts.
  impl.stream.text(text);
  // The handler holds nothing of the Impl, so the callback may destroy the socket.
  impl.stream.async_write(asio::buffer(impl.outgoing), [done = std::move(done)](beast::error_code error, std::size_t) {
    done(!error);
  });
}

// Success means only that the ping went out; the peer's answer arrives through on_pong.
void WebSocket::ping(std::function<void(bool)> done) {
  impl_->stream.async_ping({}, [done = std::move(done)](beast::error_code error) { done(!error); });
}

// The callback is told nothing of how the close went: it runs after the peer's close, after an
// error, and after the limit, which closes the TCP socket and so makes the pending close fail.
void WebSocket::close(std::uint16_t code, std::string reason, std::chrono::milliseconds wait,
                      std::function<void()> done) {
  Impl& impl = *impl_;
  websocket::close_reason why;
  why.code = code;
  assign_reason(why.reason, reason);
  // The close handshake reads until the peer's own close; a peer that never answers is let go.
  // The socket owns the timer, and the timer's handler looks for it before it touches the stream:
  // a limit that ran out as the close ended may already be queued with success when `done`
  // destroys the socket, and cancelling it then no longer changes what it is told.
  impl.close_limit = std::make_shared<asio::steady_timer>(impl.stream.get_executor(), wait);
  const std::weak_ptr<asio::steady_timer> limit = impl.close_limit;
  impl.close_limit->async_wait([limit, &impl](const beast::error_code& error) {
    // An error means the timer was cancelled because the close came to its end in time.
    if (error || !limit.lock()) return;
    beast::error_code ignored;
    beast::get_lowest_layer(impl.stream).socket().close(ignored);
  });
  impl.stream.async_close(why, [limit, done = std::move(done)](beast::error_code) {
    // The timer is stopped before the callback, which may destroy the socket and the timer with
    // it.
    if (const auto timer = limit.lock()) timer->cancel();
    done();
  });
}

// Beast handles control frames as part of reading, so pongs are heard only while a read is under
// way.
void WebSocket::on_pong(std::function<void()> heard) { impl_->on_pong = std::move(heard); }

// Turns off Nagle's algorithm, which may hold back small writes to gather more. A failure costs
// only speed and is ignored.
void WebSocket::send_at_once() {
  beast::error_code ignored;
  beast::get_lowest_layer(impl_->stream).socket().set_option(tcp::no_delay(true), ignored);
}

void WebSocket::cancel() { beast::get_lowest_layer(impl_->stream).cancel(); }

// Makes a WebSocket of a descriptor whose upgrade the door has already answered. The callback gets
// the socket or nullopt, and on failure the slot has been given back by the time it runs.
void detail::take_over(asio::io_context& io, Upgraded upgraded, std::function<void(std::optional<WebSocket>)> done) {
  beast::error_code error;
  auto socket = adopt(io, upgraded.socket, upgraded.family, error);
  if (!socket) {
    if (upgraded.release) upgraded.release();
    // Posted so that the callback runs after this function has returned, as it does when the
    // accept finishes.
    asio::post(io, [done = std::move(done)] { done(std::nullopt); });
    return;
  }
  ServerStream ws(beast::tcp_stream(std::move(*socket)));
  // The client may have sent its first frames right behind its request. They were read along with
  // the head and would otherwise be lost.
  ws.next_layer().set_prefix(std::move(upgraded.rest));
  // The stream refuses a message past its bound politely, with 1009, from the frame's head;
  // a smaller bound on frames is kept by the layer below it, which just ends the connection.
  if (upgraded.frame_bytes < upgraded.message_bytes) {
    // The scanner starts at a frame, since neither the prefix nor what follows it contains an HTTP
    // head.
    ws.next_layer().limit_frames(upgraded.frame_bytes, FrameScanner::Start::at_frame);
  }
  ws.read_message_max(upgraded.message_bytes);
  // Each message goes out as a single frame.
  ws.auto_fragment(false);
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = upgraded.handshake_time;
  // Only the handshake is timed by Beast. A quiet connection is not ended or pinged by the stream
  // itself; that is left to whoever holds the socket.
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  ws.set_option(timeouts);
  // The client has its 101 already, and a second one would reach it as garbage between the frames.
  ws.next_layer().set_swallow_writes(true);

  // Dropping the socket before it is handed on (a failed handshake) gives its slot back.
  auto impl = std::make_unique<WebSocket::Impl>(std::move(ws), std::move(upgraded.info));
  impl->slot = std::move(upgraded.slot);
  impl->release = std::move(upgraded.release);
  // The handler is about to own the Impl whose stream runs the accept. The plain pointer stays
  // good because only the unique_ptr moves.
  WebSocket::Impl* raw = impl.get();
  raw->stream.async_accept(stand_in_opening(), [impl = std::move(impl), done = std::move(done)](
                                                   beast::error_code accept_error) mutable {
    // From here on, writes have to reach the peer.
    impl->stream.next_layer().set_swallow_writes(false);
    if (accept_error) {
      // Destroyed before the callback, so that the slot is free again by the time the caller hears
      // of the failure.
      impl.reset();
      done(std::nullopt);
      return;
    }
    if (const auto& slot = impl->slot) {
      slot->upgraded = true;
      slot->busy = false;
      // Holds the plain address of the stream. Moving the WebSocket does not change it, but the
      // function may be called only while the Impl lives.
      slot->drop = [stream = &impl->stream] {
        beast::error_code ignored;
        beast::get_lowest_layer(*stream).socket().close(ignored);
      };
    }
    done(WebSocket(std::move(impl)));
  });
}

// ---- Blocking sockets ----

namespace {

// Runs `io` until `done` is true or `deadline` passes; answers whether `done` came true.
bool run_until(asio::io_context& io, const bool& done, Clock::time_point deadline) {
  while (!done) {
    // Zero means either that the deadline passed or that the loop ran out of work and stopped. A
    // stopped loop returns zero at once each time until it is restarted, so both cases are told
    // apart here.
    if (io.run_one_until(deadline) == 0) {
      if (io.stopped()) io.restart();
      if (Clock::now() >= deadline) return done;
    }
  }
  return true;
}

// Runs `io` until `done`, however long: for an operation that has just been cancelled.
void run_until_done(asio::io_context& io, const bool& done) {
  // There is no limit here: an operation that had not been cancelled or cut off from its socket
  // could hold this forever.
  while (!done) {
    if (io.run_one() == 0 && io.stopped()) io.restart();
  }
}

// Turns Beast's asynchronous stream into blocking calls: each call runs the loop on the caller's
// thread until its own operation is through. A read may outlast the call that began it, and what
// it brings waits in a queue. Calls must come from one thread at a time, except wake, which
// touches only an atomic and the loop's queue.
template <typename Next>
class Blocking final : public detail::BlockingSocket {
 public:
  using Stream = websocket::stream<LimitedStream<Next>>;

  Blocking(asio::io_context& io, Stream stream, std::chrono::milliseconds write_timeout)
      : io_(io), keep_(io.get_executor()), ws_(std::move(stream)), write_timeout_(write_timeout) {
    // Runs in the course of a read and queues control frames in line with the messages. The
    // payload is a view that is valid only during the callback, hence the copy.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view payload) {
      std::string bytes(payload.data(), payload.size());
      if (kind == websocket::frame_type::ping) events_.push_back(Ping{std::move(bytes)});
      if (kind == websocket::frame_type::pong) events_.push_back(Pong{std::move(bytes)});
    });
  }

  ~Blocking() override {
    // The callback goes first, so no more control frames are queued. Closing the socket then ends
    // a pending read, whose handler refers to this object and has to run before the members are
    // destroyed.
    ws_.control_callback();
    drop();
    run_until_done(io_, reading_done_);
  }

  ReadResult read(std::chrono::milliseconds timeout) override {
    const auto deadline = Clock::now() + timeout;
    // A read left over from an earlier time-out or wake is taken up again, as Beast allows only
    // one at a time. Starting one before the loop is enough, because a read that finishes always
    // queues an event.
    if (events_.empty() && !broken_ && !reading_) start_read();
    while (events_.empty()) {
      // Queued events come before a wake. The exchange clears the flag, so one wake ends one read.
      if (woken_.exchange(false)) return Woken{};
      // The event that told of the end has been taken already: after a peer's close, the first
      // read gives Closed and the next ones come here.
      if (broken_ && !reading_) return ReadFailed{"the connection has ended"};
      if (io_.run_one_until(deadline) == 0) {
        if (io_.stopped()) io_.restart();
        // The time-out leaves the read under way, so a message that has arrived in part is not
        // lost.
        if (Clock::now() >= deadline && events_.empty()) return TimedOut{};
      }
    }
    auto event = std::move(events_.front());
    events_.pop_front();
    return event;
  }

  std::expected<void, std::string> send(bool text, std::string_view bytes) override {
    if (broken_) return std::unexpected(std::string("the connection has ended"));
    ws_.text(text);
    // The caller's bytes are not copied. That works because write does not return before the
    // operation is over, even on time-out.
    return write([&](auto done) { ws_.async_write(asio::buffer(bytes.data(), bytes.size()), done); });
  }

  std::expected<void, std::string> ping(std::string_view payload) override {
    if (broken_) return std::unexpected(std::string("the connection has ended"));
    websocket::ping_data data;
    assign_reason(data, payload);
    // Beast calls a ping's handler with the error alone, while write expects a byte count too; the
    // zero fills that place.
    return write([&](auto done) { ws_.async_ping(data, [done](beast::error_code error) { done(error, 0); }); });
  }

  void close(std::uint16_t code, std::string_view reason, std::chrono::milliseconds wait) override {
    if (!broken_ && ws_.is_open()) {
      bool done = false;
      websocket::close_reason why;
      // Code 0 sends a close frame with neither code nor reason, which the peer reports as 1005.
      if (code != 0) {
        why.code = code;
        assign_reason(why.reason, reason);
      }
      ws_.async_close(why, [&done](beast::error_code) { done = true; });
      // When the peer does not answer in time, the socket is closed under the handshake. Its
      // handler still has to run, as it writes to the local flag.
      if (!run_until(io_, done, Clock::now() + wait)) {
        drop();
        run_until_done(io_, done);
      }
    }
    drop();
    // Let the read that the closing cancelled complete, so that nothing refers to this socket.
    run_until_done(io_, reading_done_);
  }

  void wake() override {
    // The flag is set before the post, so the read that the empty handler brings back finds it.
    // With no read under way it stays set for the next one.
    woken_.store(true);
    asio::post(io_, [] {});
  }

 private:
  void start_read() {
    // The two flags are opposites of each other; the second is there because run_until_done waits
    // for a flag to become true.
    reading_ = true;
    reading_done_ = false;
    ws_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
      reading_ = false;
      reading_done_ = true;
      if (!error) {
        std::string bytes(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        // Empties the buffer, so the next message starts at its beginning.
        buffer_.consume(buffer_.size());
        if (ws_.got_text()) {
          events_.push_back(TextMessage{std::move(bytes)});
        } else {
          events_.push_back(BinaryMessage{std::move(bytes)});
        }
        return;
      }
      // Set before the event is queued; from then on send and ping refuse, and read starts nothing
      // new.
      broken_ = true;
      if (error == websocket::error::closed) {
        const auto& why = ws_.reason();
        // A peer may close without a code, which is reported as 1005.
        const std::uint16_t code = why.code == websocket::close_code::none ? 1005 : why.code;
        events_.push_back(Closed{code, std::string(why.reason.data(), why.reason.size())});
      } else {
        events_.push_back(ReadFailed{error == websocket::error::message_too_big ? "message too big" : error.message()});
      }
    });
  }

  template <typename Start>
  std::expected<void, std::string> write(Start start) {
    bool done = false;
    beast::error_code failure;
    // The handler writes to locals of this function, so no path may leave before it has run.
    start([&done, &failure](beast::error_code error, std::size_t) {
      failure = error;
      done = true;
    });
    if (!run_until(io_, done, Clock::now() + write_timeout_)) {
      // Part of a frame may have gone out, after which no other frame could be told from its rest,
      // so the connection ends with the time-out.
      drop();
      run_until_done(io_, done);
      return std::unexpected(std::string("timed out"));
    }
    if (failure) {
      broken_ = true;
      return std::unexpected(failure.message());
    }
    return {};
  }

  // May be called again on a closed socket, as the destructor does after close. Closing cancels
  // what is pending, but the handlers run only when the loop does.
  void drop() {
    broken_ = true;
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    if (socket.is_open()) {
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    }
  }

  asio::io_context& io_;
  // Keeps the loop from stopping for lack of work, so a read can sit out its timeout and be woken
  // by a post.
  asio::executor_work_guard<asio::io_context::executor_type> keep_;
  Stream ws_;
  std::chrono::milliseconds write_timeout_;
  beast::flat_buffer buffer_;
  // In the order of arrival; the event that reports the end of the connection is the last.
  std::deque<ReadResult> events_;
  bool reading_ = false;
  bool reading_done_ = true;
  bool broken_ = false;
  std::atomic<bool> woken_{false};
};

// A blocking socket with what it runs on: its own loop and, over TLS, its context.
struct Owned final : detail::BlockingSocket {
  // The hint says that one thread runs the loop; posting from another, as wake does, is still
  // allowed.
  asio::io_context io{1};
  std::optional<ssl::context> tls;
  std::unique_ptr<detail::BlockingSocket> socket;  // last, so that it goes first

  ReadResult read(std::chrono::milliseconds timeout) override { return socket->read(timeout); }
  std::expected<void, std::string> send(bool text, std::string_view bytes) override { return socket->send(text, bytes); }
  std::expected<void, std::string> ping(std::string_view payload) override { return socket->ping(payload); }
  void close(std::uint16_t code, std::string_view reason, std::chrono::milliseconds wait) override {
    socket->close(code, reason, wait);
  }
  void wake() override { socket->wake(); }
};

ConnectError failure(ConnectError::Kind kind, std::string text, unsigned status = 0) {
  return ConnectError{kind, status, std::move(text)};
}

// Runs one step with a deadline; on time-out the socket is closed and `timed_out` set.
template <typename Start>
beast::error_code step(asio::io_context& io, tcp::socket& socket, Clock::time_point deadline, Start start,
                       bool& timed_out) {
  bool done = false;
  beast::error_code result;
  // The extra arguments, such as a byte count, are ignored, so connects, handshakes, reads and
  // writes can all be run as steps.
  start([&](beast::error_code error, auto&&...) {
    result = error;
    done = true;
  });
  if (!run_until(io, done, deadline)) {
    beast::error_code ignored;
    socket.close(ignored);
    // Closing only cancels the operation. Its handler refers to the locals here and has to run
    // before they go.
    run_until_done(io, done);
    // Callers have to look at this besides the result, which then tells only how the cancelled
    // operation ended.
    timed_out = true;
  }
  return result;
}

template <typename Next>
std::expected<std::unique_ptr<detail::BlockingSocket>, ConnectError> open_websocket(
    asio::io_context& io, websocket::stream<LimitedStream<Next>> ws, const WebSocketUrl& url,
    const WebSocketClientOptions& options, Clock::time_point deadline) {
  ws.read_message_max(options.max_message_bytes);
  if (options.max_frame_bytes < options.max_message_bytes) {
    // The server's 101 comes through the same layer, so the scanner has to get past an HTTP head
    // before it counts frames. A limit no smaller than the message limit would add nothing and is
    // left out.
    ws.next_layer().limit_frames(options.max_frame_bytes, FrameScanner::Start::after_http_head);
  }
  ws.auto_fragment(false);
  ws.set_option(websocket::stream_base::decorator(
      [](websocket::request_type& request) { request.set(http::field::user_agent, "Quillmere"); }));

  // Puts back the brackets that an IPv6 host lost in parsing: "::1" with port 9000 becomes
  // "[::1]:9000". A default port is left out.
  std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  if (!url.default_port) host += ":" + std::to_string(url.port);
  websocket::response_type answer;
  bool timed_out = false;
  auto& socket = beast::get_lowest_layer(ws).socket();
  const auto error = step(io, socket, deadline, [&](auto done) {
    ws.async_handshake(answer, host, url.target, done);
  }, timed_out);
  // Checked first, as the error is then only that of the cancelled handshake.
  if (timed_out) return std::unexpected(failure(ConnectError::Kind::timed_out, "timed out"));
  if (error == websocket::error::upgrade_declined || (error && answer.result_int() != 0 && answer.result_int() != 101)) {
    std::string reason(answer.reason().data(), answer.reason().size());
    // A server may leave out the phrase; the usual one for the status is then used, as in
    // "refused: 403 Forbidden". The text takes nothing from the URL, whose query may hold a token.
    if (reason.empty()) reason = std::string(reason_phrase(answer.result_int()));
    std::string text = "refused: " + std::to_string(answer.result_int());
    if (!reason.empty()) text += " " + reason;
    return std::unexpected(failure(ConnectError::Kind::refused, text, answer.result_int()));
  }
  if (error) return std::unexpected(failure(ConnectError::Kind::handshake, error.message()));
  return std::make_unique<Blocking<Next>>(io, std::move(ws), options.write_timeout);
}

}  // namespace

std::expected<std::unique_ptr<detail::BlockingSocket>, ConnectError> detail::open_client(
    const WebSocketUrl& url, bool dns_name, const WebSocketClientOptions& options) {
  // Made first because each later step runs on its loop. An early return destroys it after the
  // streams that refer to that loop.
  auto owned = std::make_unique<Owned>();
  auto& io = owned->io;
  beast::error_code error;
  tcp::resolver resolver(io);
  // The port is passed as a number, so no service name is looked up. The lookup blocks, and the
  // connect limit starts only after it.
  const auto found = resolver.resolve(url.host, std::to_string(url.port), tcp::resolver::numeric_service, error);
  if (error == asio::error::host_not_found || error == asio::error::host_not_found_try_again ||
      (!error && found.empty())) {
    return std::unexpected(failure(ConnectError::Kind::not_found, "not found"));
  }
  if (error) return std::unexpected(failure(ConnectError::Kind::resolve, error.message()));

  beast::tcp_stream tcp(io);
  bool timed_out = false;
  // A name may stand for several addresses ("localhost" is often ::1 and 127.0.0.1), and the server
  // may listen on only one of them: each is tried in turn, within the one time limit.
  const auto connect_deadline = Clock::now() + options.connect_timeout;
  for (const auto& entry : found) {
    beast::error_code ignored;
    // Clears away the last attempt's socket, since open fails on one that is already open. In the
    // first round there is nothing to close and the error is ignored.
    tcp.socket().close(ignored);
    tcp.socket().open(entry.endpoint().protocol(), error);
    if (error) break;
    // Not handed to the programs this one starts, which would hold the connection open.
    const int fd = tcp.socket().native_handle();
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    error = step(io, tcp.socket(), connect_deadline, [&](auto done) {
      tcp.socket().async_connect(entry.endpoint(), done);
    }, timed_out);
    // Stops at the first address that answers or when the time is used up. If each address fails,
    // the error of the last one is reported.
    if (!error || timed_out) break;
  }
  if (timed_out) return std::unexpected(failure(ConnectError::Kind::timed_out, "timed out"));
  if (error) return std::unexpected(failure(ConnectError::Kind::connect, error.message()));
  tcp.socket().set_option(tcp::no_delay(true), error);

  // A fresh limit, shared by the TLS handshake and the upgrade; the time spent connecting does not
  // count against it.
  const auto deadline = Clock::now() + options.handshake_timeout;
  std::expected<std::unique_ptr<detail::BlockingSocket>, ConnectError> opened;
  if (!url.tls) {
    opened = open_websocket(io, websocket::stream<LimitedStream<beast::tcp_stream>>(std::move(tcp)), url, options,
                            deadline);
  } else {
    beast::error_code ip_error;
    // Parsed only to learn whether the host is a literal address, which decides how the
    // certificate is checked and whether a server name is sent.
    asio::ip::make_address(url.host, ip_error);
    const bool is_ip = !ip_error;
    if (!is_ip && !dns_name) return std::unexpected(failure(ConnectError::Kind::bad_name, "invalid dns name"));
    owned->tls.emplace(ssl::context::tls_client);
    auto* context = owned->tls->native_handle();
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // The system's store, or SSL_CERT_FILE and SSL_CERT_DIR when they are set.
    owned->tls->set_default_verify_paths(error);
    if (error) return std::unexpected(failure(ConnectError::Kind::tls, error.message()));
    // A session copies its settings from the context when it is created, so all of this has to
    // come before the stream below.
    owned->tls->set_verify_mode(ssl::verify_peer);

    websocket::stream<LimitedStream<beast::ssl_stream<beast::tcp_stream>>> ws(std::move(tcp), *owned->tls);
    auto& tls_stream = ws.next_layer().next_layer();
    SSL* session = tls_stream.native_handle();
    // Verifying the peer covers only the certificate's chain. What ties the certificate to this
    // host is the expected address or name set here, and it has to be in place before the
    // handshake.
    X509_VERIFY_PARAM* check = SSL_get0_param(session);
    if (is_ip) {
      X509_VERIFY_PARAM_set1_ip_asc(check, url.host.c_str());
    } else {
      // Sends the name in the handshake, so a server with several certificates can choose; TLS
      // does not allow an address there.
      SSL_set_tlsext_host_name(session, url.host.c_str());
      X509_VERIFY_PARAM_set1_host(check, url.host.c_str(), url.host.size());
    }
    error = step(io, beast::get_lowest_layer(ws).socket(), deadline, [&](auto done) {
      tls_stream.async_handshake(ssl::stream_base::client, done);
    }, timed_out);
    if (timed_out) return std::unexpected(failure(ConnectError::Kind::timed_out, "timed out"));
    if (error) return std::unexpected(failure(ConnectError::Kind::tls, error.message()));
    opened = open_websocket(io, std::move(ws), url, options, deadline);
  }
  if (!opened) return std::unexpected(opened.error());
  // The socket refers to the loop inside Owned, which is on the heap and so keeps its address when
  // the pointer is returned.
  owned->socket = std::move(*opened);
  return owned;
}

namespace {

// Takes a connection through the optional TLS handshake, the opening request, the judge's verdict
// and the upgrade, all under one deadline. Each failure and each refusal gives null.
template <typename Next>
std::unique_ptr<detail::BlockingSocket> accept_on(asio::io_context& io, Next stream,
                                                  const detail::AcceptOptions& options,
                                                  const std::function<std::optional<detail::Refusal>(
                                                      const detail::OpeningRequest&)>& judge) {
  const auto deadline = Clock::now() + options.handshake_time;
  bool timed_out = false;
  const auto run = [&](auto start) {
    return step(io, beast::get_lowest_layer(stream).socket(), deadline, start, timed_out);
  };
  constexpr bool tls = !std::is_same_v<Next, beast::tcp_stream>;
  if constexpr (tls) {
    if (run([&](auto done) { stream.async_handshake(ssl::stream_base::server, done); }) || timed_out) return nullptr;
  }

  // The buffer's maximum size bounds how much a request's head may take; a larger one makes the
  // read fail.
  beast::flat_buffer buffer(options.request_bytes);
  http::request<http::string_body> request;
  if (run([&](auto done) { http::async_read(stream, buffer, request, done); }) || timed_out) return nullptr;

  detail::OpeningRequest opening;
  if constexpr (tls) {
    // Null when the client sent no name, which leaves the field empty.
    if (const char* name = SSL_get_servername(stream.native_handle(), TLSEXT_NAMETYPE_host_name)) {
      opening.server_name = name;
    }
  }
  opening.target = std::string(request.target());
  for (const auto& field : request) {
    opening.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  opening.upgrade = websocket::is_upgrade(request);
  // No refusal means go ahead. Status 0 ends the connection without a word, and any other status
  // is sent as a plain HTTP answer before the connection is dropped.
  if (auto refusal = judge(opening)) {
    if (refusal->status == 0) return nullptr;
    http::response<http::string_body> answer{static_cast<http::status>(refusal->status), 11};
    answer.body() = std::move(refusal->body);
    // Sets the Content-Length from the body, so the client knows where the answer ends.
    answer.prepare_payload();
    answer.keep_alive(false);
    (void)run([&](auto done) { http::async_write(stream, answer, done); });
    return nullptr;
  }

  // What was read past the request may already be the start of a frame, so it goes back in front
  // of the stream.
  std::string rest(static_cast<const char*>(buffer.data().data()), buffer.size());
  websocket::stream<LimitedStream<Next>> ws(std::move(stream));
  ws.next_layer().set_prefix(std::move(rest));
  ws.auto_fragment(false);
  ws.read_message_max(options.max_message_bytes);
  // The request is handed over ready-parsed, so Beast checks it and writes the 101 without
  // reading. The step is called directly because the helper above refers to the stream that has
  // been moved away.
  if (step(io, beast::get_lowest_layer(ws).socket(), deadline,
           [&](auto done) { ws.async_accept(request, done); }, timed_out) ||
      timed_out) {
    return nullptr;
  }
  return std::make_unique<Blocking<Next>>(io, std::move(ws), options.write_timeout);
}

}  // namespace

std::unique_ptr<detail::BlockingSocket> detail::accept_blocking(
    int fd, int family, const AcceptOptions& options,
    const std::function<std::optional<Refusal>(const OpeningRequest&)>& judge) {
  auto owned = std::make_unique<Owned>();
  beast::error_code error;
  // The descriptor belongs to this function from the start: adopt closes it on failure, and later
  // the socket does.
  auto socket = adopt(owned->io, fd, family, error);
  if (!socket) return nullptr;
  if (options.tls) {
    // The context stays the caller's: the one made here holds a reference of its own.
    SSL_CTX_up_ref(options.tls);
    // The context frees its handle when it is destroyed, which gives back just the reference taken
    // above.
    owned->tls.emplace(options.tls);
    beast::ssl_stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(*socket)), *owned->tls);
    owned->socket = accept_on(owned->io, std::move(stream), options, judge);
  } else {
    owned->socket = accept_on(owned->io, beast::tcp_stream(std::move(*socket)), options, judge);
  }
  // Nothing came of the connection; destroying the owner ends its loop and its TLS context.
  if (!owned->socket) return nullptr;
  return owned;
}

}  // namespace qlm_net::server
