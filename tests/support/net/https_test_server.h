// A scripted HTTPS (or plain HTTP) server on loopback, for the tests of everything that fetches.
//
// Routes are set by path (the target without its query). A route is either a scripted `Reply`, the
// same at each request, or a function of the request. Everything the server was sent is recorded.
// The server runs threads of its own from construction until destruction, which closes every
// connection (stalled ones too) and joins them. Its methods may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/net/test_authority.h"

namespace qlm_test::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // as sent, query included
  HeaderList headers;
  std::string body;

  // The first header of this name, regardless of case.
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

// The byte at `offset` of a generated body: a pattern that a reader can check without a copy.
[[nodiscard]] constexpr char pattern_byte(std::uint64_t offset) {
  return static_cast<char>((offset * 7 + offset / 4093) & 0xff);
}

// A point where a reply waits for the test, such as half-way through its body: the server says when
// a reply has reached it, and sends the rest only once the test lets it go (or the server stops).
// Shared between the test's thread and the server's.
class Hold {
 public:
  // Whether a reply has come to the hold within `timeout`.
  [[nodiscard]] bool reached(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return reached_; });
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

  // The server's side: marks the hold reached, then waits up to `step` to be let go.
  bool arrive_and_wait(std::chrono::milliseconds step) {
    std::unique_lock lock(mutex_);
    if (!reached_) {
      reached_ = true;
      changed_.notify_all();
    }
    return changed_.wait_for(lock, step, [&] { return released_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool released_ = false;
};

struct Reply {
  int status = 200;
  HeaderList headers;
  // The body: these bytes, or, with `generated`, that many bytes of `pattern_byte`.
  std::string body;
  std::optional<std::uint64_t> generated;

  // Answers `Range: bytes=N-` with 206 and the rest of the body from N (416 past its end).
  bool ranges = false;
  // The Content-Length to declare instead of the body's true length.
  std::optional<std::uint64_t> declared_length;
  // XORs one byte of the body with 1.
  std::optional<std::uint64_t> flip_byte_at;
  // Waits before the head is sent, or once this many body bytes are out, until the server stops.
  bool stall_before_head = false;
  std::optional<std::uint64_t> stall_after;
  // Closes the connection once this many body bytes are out.
  std::optional<std::uint64_t> close_after;
  // Waits at `hold` once this many body bytes are out (0: right after the head), then goes on.
  std::optional<std::uint64_t> hold_after;
  std::shared_ptr<Hold> hold;

  [[nodiscard]] static Reply text(std::string body, int status = 200);
  [[nodiscard]] static Reply redirect(std::string location, int status = 302);
  [[nodiscard]] static Reply long_body(std::uint64_t size);
};

using Route = std::function<Reply(const RecordedRequest&)>;

struct ServerOptions {
  // The names that the server's certificate is for.
  std::vector<std::string> certificate_names = {"localhost", "127.0.0.1"};
  // Serves plain HTTP instead of HTTPS.
  bool plain = false;
};

class HttpsTestServer {
 public:
  explicit HttpsTestServer(ServerOptions options = {});
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;
  ~HttpsTestServer();

  // Ends every connection and joins the server's threads, so that no route runs after it returns,
  // and closes its port: to a client the server has died. An owner whose routes use its own members
  // calls it before those members go. `listen_again` opens the same port once more, with the same
  // certificate, routes and record of requests.
  void stop();
  void listen_again();

  void route(std::string path, Reply reply);
  void route(std::string path, Route route);

  // "https://127.0.0.1:PORT" followed by `path` (or http:// for a plain server).
  [[nodiscard]] std::string url(std::string_view path) const;
  [[nodiscard]] std::uint16_t port() const;
  [[nodiscard]] const TestAuthority& authority() const;

  // Copies of the requests received so far, in order of arrival.
  [[nodiscard]] std::vector<RecordedRequest> requests() const;
  // How many requests asked for this path.
  [[nodiscard]] std::size_t count(std::string_view path) const;
  // How many connections have been accepted.
  [[nodiscard]] std::size_t connections() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// An HTTP CONNECT proxy on loopback that tunnels only to loopback ports, and records its targets.
class ConnectProxy {
 public:
  ConnectProxy();
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;
  ~ConnectProxy();

  // "http://127.0.0.1:PORT"
  [[nodiscard]] std::string url() const;
  // The "host:port" of each CONNECT received.
  [[nodiscard]] std::vector<std::string> targets() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qlm_test::net
