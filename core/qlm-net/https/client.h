// The one HTTPS client of the engine, over libcurl. Every door that fetches or posts over the
// network goes through `exchange` (or `fetch`, which gathers the body); each keeps its own rules on
// top (which statuses fail, retries, hashing, what a limit says to the operator).
//
// Threads: `exchange` blocks the calling thread, which must not be the main thread; it may run on
// many threads at once. The callbacks of `Receiver` run on the calling thread, inside the call.
// Nothing here is shared between calls unless the caller asks for `Handle::per_thread`, and then only
// with later calls on the same thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlm_net::https {


// How long each phase of one exchange may take. A zero duration means no limit of that phase, except
// that connecting then keeps libcurl's own limit of 300 s.
struct TimeLimits {
  // From the start of the call until the connection (TLS included) is made.
  std::chrono::milliseconds connect = std::chrono::seconds(30);
  // From the moment the request is sent until the response's head has arrived; counted afresh for
  // each redirect followed.
  std::chrono::milliseconds head = std::chrono::seconds(60);
  // From the head's arrival until the body has ended.
  std::chrono::milliseconds body{0};
  // The whole exchange, from name resolution to the body's last byte.
  std::chrono::milliseconds total = std::chrono::seconds(300);
};

// Whether the libcurl handle is made for this call alone (the default: nothing is shared or pooled) or
// kept for the calling thread, so that later calls on that thread may reuse its connections.
enum class Handle { fresh, per_thread };

struct Request {
  std::string url;
  std::string method = "GET";
  // Sent as given, such as {"Content-Type", "application/json"} or {"Range", "bytes=1024-"}. The
  // client adds none of its own beyond libcurl's defaults.
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent for a POST (or any method but GET and HEAD), even when empty.
  std::string body;

  // At most this many redirects are followed; one more fails the exchange. With 0, no redirect is
  // followed and a 3xx answer reaches the caller as any other status.
  int max_redirects = 10;
  // Whether http:// addresses are allowed, for the address asked for and for redirects. Without it
  // only https:// is spoken, and a redirect from HTTPS to plain HTTP is refused.
  bool allow_plain = false;

  TimeLimits limits;

  // The most body bytes that may arrive; the count is checked as the body streams. Absent: no limit.
  std::optional<std::uint64_t> body_limit;
  // Whether a declared Content-Length above `body_limit` refuses the answer before any body is read.
  bool refuse_declared_over_limit = false;

  // Read by the client at least every 50 ms while the exchange runs, whatever its phase (resolving,
  // connecting, waiting for the head, a stalled body). Owned by the caller; may be null.
  const std::atomic<bool>* cancel = nullptr;

  Handle handle = Handle::fresh;
};

struct Head {
  int status = 0;
  // In the order received, names as the server wrote them. Only the final answer's, not a redirect's.
  std::vector<std::pair<std::string, std::string>> headers;
  // The address that answered, after redirects.
  std::string url;

  // The first header of this name, compared without regard to case.
  [[nodiscard]] std::optional<std::string_view> find(std::string_view name) const;
  // The declared Content-Length, when there is one and it is a plain decimal number.
  [[nodiscard]] std::optional<std::uint64_t> content_length() const;
};

// What the caller is told as the answer arrives.
struct Receiver {
  // Called once, when the final head has arrived and before any body. Answer whether to read the
  // body: false ends the exchange there, successfully (so a caller need not read an error's body).
  std::function<bool(const Head&)> head;
  // Called for each piece of the body, in order. May throw: the exchange stops and the exception
  // leaves `exchange` as it was thrown.
  std::function<void(std::string_view piece)> body;
};

enum class FailureKind {
  cancelled,            // the cancel flag was set
  refused_address,      // not an address this client speaks (plain HTTP without allow_plain, or no URL)
  refused_redirect,     // a redirect to plain HTTP without allow_plain
  too_many_redirects,   // more than `max_redirects`
  resolve,              // the host name (or the proxy's) did not resolve
  connect,              // no connection could be made
  certificate,          // the server's certificate could not be trusted, or names another host
  tls,                  // any other TLS failure
  timed_out,            // one of the time limits ran out; the sentence names which
  over_limit,           // the body, or its declared length, passed `body_limit`
  broken_answer,        // a malformed answer, or the connection closed before the body's end
  failed,               // any other failure of the transfer
};

struct Failure {
  FailureKind kind;
  std::string sentence;  // For the operator; starts in lower case so that callers can wrap it.
};

// The outcome of a successful exchange: the final head, and how much of the body was read.
struct Exchanged {
  Head head;
  std::uint64_t body_bytes = 0;
  bool body_read = false;  // false when the receiver declined the body
};

// Sends one request and hands the answer to `receiver` as it arrives. Any status is a success here:
// the caller decides what a 404 means. Blocks until the exchange ends.
[[nodiscard]] std::expected<Exchanged, Failure> exchange(const Request& request, const Receiver& receiver);

struct Response {
  Head head;
  std::string body;
};

// `exchange` that gathers the whole body into memory. Set `body_limit` to bound it.
[[nodiscard]] std::expected<Response, Failure> fetch(const Request& request);

// The proxy that a call made now would use: the first usable address among ALL_PROXY, all_proxy,
// HTTPS_PROXY, https_proxy, HTTP_PROXY, http_proxy, else none (a direct connection). A usable address
// is non-blank and parses as an address with a host. `environment` looks a variable up; it defaults
// to the process's environment.
[[nodiscard]] std::optional<std::string> chosen_proxy(
    const std::function<const char*(const char*)>& environment = {});

}  // namespace qlm_net::https
