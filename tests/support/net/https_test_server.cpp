/*
 * Plays scripted HTTP or TLS replies to clients on loopback, and tunnels CONNECT requests to
 * loopback ports. `Threads` accepts connections and runs a serving function for each on a thread
 * of its own; all input and output is blocking, and the io_context is never run. For the server,
 * `State::serve` parses a request, `answer` records it and asks its route for a `Reply`, and
 * `respond` writes that out with its scripted faults. One mutex guards the open descriptors and
 * the stop flag, another the routes and records. `stop()` has to join the threads before the state
 * they use goes away.
 */
#include "tests/support/net/https_test_server.h"

#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace qlm_test::net {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Bounds on what a test server reads and how long a stall may hold a connection.
constexpr std::size_t request_body_limit = 16 * 1024 * 1024;
// A request beyond either limit makes the read fail, and the connection then closes without a
// reply.
constexpr std::size_t request_head_limit = 64 * 1024;
constexpr std::chrono::seconds longest_stall{120};
// The most body bytes that one write carries; `respond` cuts a piece shorter where a scripted
// fault falls inside it.
constexpr std::size_t piece_size = 64 * 1024;

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// What every listening thing here shares: a loopback acceptor, the threads it started, and a way to
// wake them all at the end.
class Threads {
 public:
  // On `port`, or on any free one with 0.
  explicit Threads(std::uint16_t port = 0) : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)) {}

  // Asks the acceptor, so it works only until `stop()` has closed it; the server keeps the number
  // apart for `listen_again`.
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  asio::io_context& io() { return io_; }

  // Accepts until stopped, handing each connection to `serve` on a thread of its own.
  void start(std::function<void(tcp::socket&)> serve) {
    accepting_ = std::thread([this, serve = std::move(serve)] {
      for (;;) {
        tcp::socket socket(io_);
        boost::system::error_code error;
        acceptor_.accept(socket, error);
        // Taken before the flag is read: a new connection either sees `stopping_`, or is in
        // `open_` before `stop()` goes through that list. Without this, one could slip between and
        // block the join.
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (error) continue;
        // Each reply goes out in several writes; without this, the client's delayed
        // acknowledgement holds the second one back by some 40 ms.
        socket.set_option(tcp::no_delay(true), error);
        ++accepted_;
        // Noted before the socket moves into the worker; the move keeps the descriptor number.
        open_.push_back(socket.native_handle());
        workers_.emplace_back([this, serve, socket = std::move(socket)]() mutable {
          try {
            serve(socket);
          } catch (const std::exception&) {
            // A client that went away; nothing to tell.
          }
          // Erasing and closing happen under one lock. Were the descriptor closed while still
          // listed, the system could give its number to another file, and `stop()` would shut that
          // down.
          std::lock_guard lock(mutex_);
          std::erase(open_, socket.native_handle());
          boost::system::error_code ignored;
          socket.close(ignored);
        });
      }
    });
  }

  // Wakes every blocked accept, read, write and stall, and joins the threads.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      // The flag is set before anything is woken, so that whoever wakes finds it. Shutting a
      // socket down, unlike closing it, makes calls blocked on it in other threads return, and
      // leaves the closing to its owner.
      stopping_ = true;
      ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
      for (int descriptor : open_) ::shutdown(descriptor, SHUT_RDWR);
    }
    woken_.notify_all();
    // The accepting thread ends first, so that no worker is added after the list is taken below.
    // The check lets `stop()` run a second time, as it does when a test stops the server before
    // destroying it.
    if (accepting_.joinable()) accepting_.join();
    // Nothing listens on the port from here on: a client's connection is refused.
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    std::vector<std::thread> workers;
    {
      // The list is swapped out and the joins run without the lock: each worker takes `mutex_` on
      // its way out and would otherwise wait for this thread for ever.
      std::lock_guard lock(mutex_);
      workers.swap(workers_);
    }
    for (std::thread& worker : workers) worker.join();
  }

  // Holds the calling connection until the server stops (or a bounded time has passed).
  void stall() {
    std::unique_lock lock(mutex_);
    // The predicate is looked at before waiting, so a stall that begins after `stop()` returns at
    // once.
    woken_.wait_for(lock, longest_stall, [&] { return stopping_; });
  }

  // Holds the calling connection at `hold` until the test lets it go. False when the server
  // stopped first (or a bounded time passed).
  bool wait_at(Hold& hold) {
    const auto until = std::chrono::steady_clock::now() + longest_stall;
    // `stop()` does not notify the hold's own condition variable, so the wait goes in steps of 20
    // ms with a look at `stopping_` between them.
    while (!hold.arrive_and_wait(std::chrono::milliseconds(20))) {
      std::lock_guard lock(mutex_);
      if (stopping_ || std::chrono::steady_clock::now() > until) return false;
    }
    return true;
  }

  std::size_t accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
  }

 private:
  asio::io_context io_;
  // Declared after `io_`, which it is built on, and so destroyed before it.
  tcp::acceptor acceptor_;
  std::thread accepting_;
  mutable std::mutex mutex_;
  std::condition_variable woken_;
  // Stays true once set; listening again therefore takes a new `Threads`.
  bool stopping_ = false;
  std::size_t accepted_ = 0;
  std::vector<int> open_;
  // Holds finished workers too, until `stop()` joins them.
  std::vector<std::thread> workers_;
};

// Understands only the open-ended form. "bytes=500-" gives 500; "bytes=0-99", "bytes=-" and a
// number too large for 64 bits give nothing, and the whole body is then sent with the scripted
// status.
std::optional<std::uint64_t> range_start(const RecordedRequest& request) {
  const auto range = request.header("range");
  if (!range || !range->starts_with("bytes=") || !range->ends_with("-")) return std::nullopt;
  // Drops the 6 characters of "bytes=" and the closing dash, 7 in all: "bytes=500-" has 10, which
  // leaves the 3 digits.
  const std::string_view digits = std::string_view(*range).substr(6, range->size() - 7);
  std::uint64_t start = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), start);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return start;
}

// `pattern_byte` for a run of offsets, copied from two periods of the pattern made once, so that a
// large body goes out at the speed of the connection. The pattern repeats every 4093 * 256 bytes.
void fill_pattern(std::string& piece, std::uint64_t from) {
  // One period further on, the term `offset * 7` has grown by a multiple of 256 and `offset /
  // 4093` by exactly 256, so the low byte is the same.
  constexpr std::uint64_t period = 4093 * 256;
  static const std::string periods = [] {
    std::string bytes(2 * period, '\0');
    for (std::uint64_t at = 0; at < bytes.size(); ++at) bytes[at] = pattern_byte(at);
    return bytes;
  }();
  for (std::size_t done = 0; done < piece.size();) {
    const std::size_t count = std::min<std::size_t>(piece.size() - done, period);
    // The start lies within the first period and at most one period is copied, so the run stays
    // inside the two that are stored, with no wrap to handle.
    piece.replace(done, count, periods, (from + done) % period, count);
    done += count;
  }
}

// Writes one reply as scripted. Answers whether the connection may carry another request.
template <typename Stream>
bool respond(Stream& stream, tcp::socket& socket, Threads& threads, const RecordedRequest& request, Reply reply) {
  if (reply.stall_before_head) {
    threads.stall();
    return false;
  }
  // `generated` wins over `body` when both are set.
  const std::uint64_t length = reply.generated.value_or(reply.body.size());
  std::uint64_t start = 0;
  std::uint64_t end = length;
  if (reply.ranges) {
    if (const auto from = range_start(request)) {
      // With 1000 bytes, "bytes=400-" gives 206, "bytes 400-999/1000" and 600 bytes of body. A
      // start of 1000 is already past the end and gives 416, as does any start in an empty body.
      if (*from < length) {
        reply.status = 206;
        start = *from;
        reply.headers.emplace_back("Content-Range", fmt::format("bytes {}-{}/{}", start, length - 1, length));
      } else {
        reply.status = 416;
        start = end = 0;
        reply.headers.emplace_back("Content-Range", fmt::format("bytes */{}", length));
      }
    }
    reply.headers.emplace_back("Accept-Ranges", "bytes");
  }

  std::string head = fmt::format("HTTP/1.1 {} {}\r\n", reply.status, std::string_view(http::obsolete_reason(
                                                                          static_cast<http::status>(reply.status))));
  for (const auto& [name, value] : reply.headers) head += fmt::format("{}: {}\r\n", name, value);
  // A declared length changes only this header; the loop below still sends the true bytes.
  head += fmt::format("Content-Length: {}\r\n\r\n", reply.declared_length.value_or(end - start));
  asio::write(stream, asio::buffer(head));
  // A HEAD reply carries the length that GET would have but no body, so holds and faults placed in
  // the body do not apply.
  if (request.method == "HEAD") return true;
  // The loop looks at the hold only after a piece has gone out, so a hold at 0 is met here. This
  // also covers an empty body, for which the loop does not run.
  if (reply.hold && reply.hold_after == 0 && !threads.wait_at(*reply.hold)) return false;

  std::string piece;
  std::uint64_t sent = 0;
  for (std::uint64_t offset = start; offset < end;) {
    std::uint64_t until = std::min<std::uint64_t>(end, offset + piece_size);
    for (const auto& boundary : {reply.stall_after, reply.close_after, reply.hold_after}) {
      // Ends the piece exactly on the next boundary, since the checks below compare `sent` for
      // equality. With `close_after` at 100000 the pieces are 65536 and 34464 bytes. Boundaries
      // count bytes sent, not places in the body: in a range from 400, a boundary of 100 falls at
      // offset 500.
      if (boundary && sent < *boundary) until = std::min(until, start + *boundary);
    }
    piece.resize(until - offset);
    if (reply.generated) {
      fill_pattern(piece, offset);
    } else {
      piece.assign(reply.body, offset, until - offset);
    }
    // This position counts from the start of the whole body, so a range that begins after it goes
    // out unchanged.
    if (reply.flip_byte_at && *reply.flip_byte_at >= offset && *reply.flip_byte_at < until) {
      piece[*reply.flip_byte_at - offset] ^= 1;
    }
    asio::write(stream, asio::buffer(piece));
    sent += piece.size();
    offset = until;
    // The TCP connection is cut directly, with no TLS closing message, so a client sees the body
    // break off.
    if (reply.close_after && sent == *reply.close_after) {
      ::shutdown(socket.native_handle(), SHUT_RDWR);
      return false;
    }
    if (reply.stall_after && sent == *reply.stall_after) {
      threads.stall();
      return false;
    }
    if (reply.hold && reply.hold_after == sent && sent > 0 && !threads.wait_at(*reply.hold)) return false;
  }
  // After an untrue Content-Length the client cannot tell where the next reply would begin, so the
  // connection ends. With 1000 declared and 600 sent, that close is what ends the client's wait.
  return reply.declared_length.value_or(end - start) == end - start;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

Reply Reply::text(std::string body, int status) {
  return Reply{.status = status, .headers = {{"Content-Type", "text/plain"}}, .body = std::move(body)};
}

Reply Reply::redirect(std::string location, int status) {
  return Reply{.status = status, .headers = {{"Location", std::move(location)}}};
}

// Only the size is kept; `respond` makes the bytes piece by piece, so a huge body takes no
// matching memory.
Reply Reply::long_body(std::uint64_t size) {
  return Reply{.headers = {{"Content-Type", "application/octet-stream"}}, .generated = size};
}

// What the server's threads work on. `listen_again` replaces only `threads`; the routes, the
// record, the port number and the certificate carry over.
struct HttpsTestServer::State {
  // Comes first because members are initialised in order: `authority` reads the certificate names
  // from here, as `port` reads `threads` further down.
  ServerOptions options;
  TestAuthority authority{options.certificate_names};
  asio::ssl::context tls{asio::ssl::context::tls_server};
  // The port is bound and listening from construction, so clients that connect before `start` wait
  // in the system's queue.
  std::unique_ptr<Threads> threads = std::make_unique<Threads>();
  std::uint16_t port = threads->port();

  mutable std::mutex mutex;
  std::map<std::string, Route, std::less<>> routes;
  std::vector<RecordedRequest> recorded;

  explicit State(ServerOptions given) : options(std::move(given)) {}

  Reply answer(const RecordedRequest& request) {
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    // The route is copied out and called without the lock, so it may itself call `requests()` or
    // `route()`, and a slow one does not hold up other connections.
    Route route;
    {
      std::lock_guard lock(mutex);
      // Recorded before the route is looked up, so paths without a route are counted too.
      recorded.push_back(request);
      if (const auto found = routes.find(path); found != routes.end()) route = found->second;
    }
    return route ? route(request) : Reply::text("no such route", 404);
  }

  template <typename Stream>
  void serve(Stream& stream, tcp::socket& socket) {
    // Outlives the single request: a read may take in the first bytes of the next one, which the
    // next parser then needs.
    boost::beast::flat_buffer buffer;
    for (;;) {
      http::request_parser<http::string_body> parser;
      parser.body_limit(request_body_limit);
      parser.header_limit(request_head_limit);
      boost::system::error_code error;
      http::read(stream, buffer, parser, error);
      if (error) return;
      const auto& message = parser.get();
      RecordedRequest request{.method = std::string(message.method_string()),
                              .target = std::string(message.target()),
                              .body = message.body()};
      for (const auto& field : message) request.headers.emplace_back(field.name_string(), field.value());
      // The route has run to its end before `respond` sends anything, even when the reply stalls
      // before its head.
      if (!respond(stream, socket, *threads, request, answer(request)) || !message.keep_alive()) return;
    }
  }

  void listen() {
    threads->start([this](tcp::socket& socket) {
      if (options.plain) {
        serve(socket, socket);
        return;
      }
      // The TLS stream only refers to the socket, which the worker still owns; `stop()` can
      // therefore break a TLS read through the same descriptor.
      asio::ssl::stream<tcp::socket&> stream(socket, tls);
      // Throws when the client turns the certificate down. The worker catches it and closes, so
      // such a connection counts in `connections()` but leaves no request.
      stream.handshake(asio::ssl::stream_base::server);
      serve(stream, socket);
    });
  }
};

HttpsTestServer::HttpsTestServer(ServerOptions options) : state_(std::make_unique<State>(std::move(options))) {
  // The TLS context is set up before the accepting thread starts, because handshakes use it from
  // the workers.
  TestAuthority::install(state_->tls.native_handle(), state_->authority.server());
  state_->listen();
}

HttpsTestServer::~HttpsTestServer() { stop(); }

void HttpsTestServer::stop() { state_->threads->stop(); }

void HttpsTestServer::listen_again() {
  // The old acceptor has to be closed first: the new one binds the same port while the old
  // `Threads` still exists.
  state_->threads->stop();
  state_->threads = std::make_unique<Threads>(state_->port);
  state_->listen();
}

void HttpsTestServer::route(std::string path, Reply reply) {
  // Each request gets a fresh copy, so the status and headers that `respond` changes do not pile
  // up. The copies share one `Hold`; once released, it lets later requests straight through.
  route(std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void HttpsTestServer::route(std::string path, Route route) {
  std::lock_guard lock(state_->mutex);
  state_->routes.insert_or_assign(std::move(path), std::move(route));
}

std::string HttpsTestServer::url(std::string_view path) const {
  return fmt::format("{}://127.0.0.1:{}{}", state_->options.plain ? "http" : "https", port(), path);
}

std::uint16_t HttpsTestServer::port() const { return state_->port; }

const TestAuthority& HttpsTestServer::authority() const { return state_->authority; }

std::vector<RecordedRequest> HttpsTestServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->recorded;
}

std::size_t HttpsTestServer::count(std::string_view path) const {
  std::lock_guard lock(state_->mutex);
  return static_cast<std::size_t>(std::ranges::count_if(state_->recorded, [&](const RecordedRequest& request) {
    return std::string_view(request.target).substr(0, request.target.find('?')) == path;
  }));
}

// Counts from the latest start of listening: `listen_again` begins at 0, while the recorded
// requests stay.
std::size_t HttpsTestServer::connections() const { return state_->threads->accepted(); }

struct ConnectProxy::State {
  Threads threads;
  mutable std::mutex mutex;
  std::vector<std::string> targets;

  // Reads the CONNECT head, tunnels to a loopback port, and copies both ways until either side ends.
  void serve(tcp::socket& client) {
    constexpr std::size_t head_limit = 8 * 1024;
    std::string head;
    char byte = 0;
    // Reads one byte at a time so as not to take bytes past the head, which already belong to the
    // tunnel.
    while (!head.ends_with("\r\n\r\n")) {
      if (head.size() >= head_limit || client.read_some(asio::buffer(&byte, 1)) != 1) return;
      head += byte;
    }
    const std::string_view line = std::string_view(head).substr(0, head.find("\r\n"));
    std::string target;
    if (line.starts_with("CONNECT ")) target = std::string(line.substr(8, line.find(' ', 8) - 8));
    {
      std::lock_guard lock(mutex);
      targets.push_back(target);
    }
    const auto colon = target.rfind(':');
    const std::string host = target.substr(0, colon == std::string::npos ? 0 : colon);
    std::uint16_t port = 0;
    // The port stays 0, and is refused below, when the text is not a number or does not fit 16
    // bits, such as 70000.
    if (colon != std::string::npos) std::from_chars(target.data() + colon + 1, target.data() + target.size(), port);
    if ((host != "127.0.0.1" && host != "localhost") || port == 0) {
      asio::write(client, asio::buffer(std::string_view("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")));
      return;
    }
    tcp::socket server(threads.io());
    // Throws when nothing listens there; the worker then closes the client's connection without a
    // reply.
    server.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    asio::write(client, asio::buffer(std::string_view("HTTP/1.1 200 Connection established\r\n\r\n")));

    pollfd ends[2] = {{client.native_handle(), POLLIN, 0}, {server.native_handle(), POLLIN, 0}};
    char buffer[16 * 1024];
    for (;;) {
      if (::poll(ends, 2, 1000) < 0) return;
      for (int side = 0; side < 2; ++side) {
        // Hang-ups and errors count as well as data: the `recv` then returns 0 or less and ends
        // the tunnel. `stop()` ends it this way, by shutting the client's side down.
        if (ends[side].revents == 0) continue;
        const ssize_t count = ::recv(ends[side].fd, buffer, sizeof buffer, 0);
        if (count <= 0) return;
        // Without MSG_NOSIGNAL, writing to a side that has gone would end the test process with
        // SIGPIPE.
        if (::send(ends[1 - side].fd, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL) != count) return;
      }
    }
  }
};

ConnectProxy::ConnectProxy() : state_(std::make_unique<State>()) {
  state_->threads.start([state = state_.get()](tcp::socket& socket) { state->serve(socket); });
}

// The workers hold a plain pointer to the state, so they are joined before it is freed.
ConnectProxy::~ConnectProxy() { state_->threads.stop(); }

std::string ConnectProxy::url() const { return fmt::format("http://127.0.0.1:{}", state_->threads.port()); }

std::vector<std::string> ConnectProxy::targets() const {
  std::lock_guard lock(state_->mutex);
  return state_->targets;
}

}  // namespace qlm_test::net
