/*
 * Runs one HTTP exchange on the calling thread, driving a curl easy handle through a multi handle
 * so that the loop can watch a cancel flag and its own time limits. exchange configures the handle
 * and then loops. Inside curl, on_header_line and on_body pass the final head and the body to the
 * receiver. Those callbacks and the loop share a Transfer, where a callback leaves its reason for
 * stopping. After the loop that reason is weighed before curl's own code. fetch wraps this and
 * collects the body in a string.
 */
#include "core/qlm-net/https/client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <memory>

namespace qlm_net::https {
namespace {

using Clock = std::chrono::steady_clock;

// The longest that the loop sleeps between looks at the cancel flag and the head and body limits.
constexpr std::chrono::milliseconds poll_interval{50};
// How much of an address a sentence repeats.
constexpr std::size_t quoted_address_limit = 200;
// The most that the heads of one exchange (redirects included) may hold, in bytes and in lines.
constexpr std::size_t head_byte_limit = 256 * 1024;
constexpr std::size_t head_line_limit = 1000;
// The most that one read of the body takes from the connection.
constexpr long receive_buffer_size = 256 * 1024;

// tolower is undefined for a negative char, hence the casts to unsigned char.
bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The result points into the text it was given and must not outlive it.
std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Control bytes become question marks, so a quoted address cannot break up the message. An address
// of 250 bytes shows its first 200, then three dots.
std::string shown_address(std::string_view address) {
  std::string shown;
  for (char c : address.substr(0, quoted_address_limit)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  if (address.size() > quoted_address_limit) shown += "...";
  return "\"" + shown + "\"";
}

void start_curl() {
  // The static makes global start-up happen once, even when several threads make their first call
  // together.
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)started;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

// A multi handle and an easy one. The multi handle holds the connection cache, so a kept pair lets
// a thread's later calls reuse connections.
struct Handles {
  // Members are destroyed in reverse order, so the easy handle is cleaned up before the multi
  // handle.
  Multi multi{curl_multi_init()};
  Easy easy{curl_easy_init()};
};

Handles& thread_handles() {
  // Curl handles must not be used by two threads at once; a pair for each thread needs no lock.
  thread_local Handles handles;
  return handles;
}

// The scheme and host of an address, or nothing when curl cannot read it.
struct ParsedUrl {
  std::string scheme;
  std::string host;
};

// The flags decide how lenient the reading is. With 0, "localhost:8080" is not accepted as a host
// without its scheme, while CURLU_GUESS_SCHEME supplies one.
std::optional<ParsedUrl> parse_url(const std::string& text, unsigned flags) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), flags) != CURLUE_OK) return std::nullopt;
  ParsedUrl parsed;
  for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &parsed.scheme}, std::pair{CURLUPART_HOST, &parsed.host}}) {
    char* value = nullptr;
    // Curl allocates the part it returns; it is copied into the string and then released with
    // curl_free.
    if (curl_url_get(url.get(), part, &value, 0) != CURLUE_OK) return std::nullopt;
    *out = value;
    curl_free(value);
  }
  if (parsed.host.empty()) return std::nullopt;
  return parsed;
}

// An empty function means the process's own environment, which lets a caller supply variables of
// its own.
const char* from_environment(const std::function<const char*(const char*)>& environment, const char* name) {
  return environment ? environment(name) : std::getenv(name);
}

// One exchange under way: what the callbacks, running inside curl, share with the loop.
struct Transfer {
  // These are references, so the request and receiver must stay alive until exchange returns.
  const Request& request;
  const Receiver& receiver;
  CURL* easy;

  Head head;
  bool in_head = false;
  bool head_delivered = false;
  std::size_t head_bytes = 0;
  std::size_t head_lines = 0;
  // Set when the receiver answers false to the head. This stops the transfer but counts as
  // success.
  bool declined = false;
  // Kept so that curl_failure can tell a refused redirect from a refused first address.
  std::string last_location;
  std::uint64_t body_bytes = 0;

  std::optional<Failure> refusal;  // ours, set by a callback that stopped the transfer
  std::exception_ptr thrown;       // the receiver's, rethrown once curl is out of the way

  // An empty deadline means that its limit is not running, either because none was set or because
  // its phase has not begun or is over.
  std::optional<Clock::time_point> head_deadline;
  std::optional<Clock::time_point> body_deadline;

  char error[CURL_ERROR_SIZE] = {};

  bool following() const { return request.max_redirects > 0; }

  // Whether a finished head is a redirect that curl will follow, rather than the final answer.
  bool is_followed_redirect() const {
    // A 304, or a 302 without a Location header, is a final answer and goes to the receiver.
    const int status = head.status;
    return following() && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
           head.find("location").has_value();
  }
};

// Curl hands over the head one line at a time, for every response it reads: redirects, a 100
// Continue, then the final answer. Only the final head reaches the receiver.
std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  // Curl takes any return other than this length as an order to stop, and ends the transfer with
  // CURLE_WRITE_ERROR.
  const std::size_t length = size * count;
  const std::string_view line(data, length);
  transfer.head_bytes += length;
  if (transfer.head_bytes > head_byte_limit || ++transfer.head_lines > head_line_limit) {
    transfer.refusal = Failure{FailureKind::broken_answer,
                               fmt::format("the server's head passed {} bytes or {} lines", head_byte_limit,
                                           head_line_limit)};
    return 0;
  }

  if (line.starts_with("HTTP/")) {
    // Starting afresh drops the headers of an earlier redirect or interim answer, which would
    // otherwise mix with the final ones.
    transfer.head = Head{};
    transfer.in_head = true;
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      // "HTTP/1.1 404 Not Found" gives the three characters after the first space, 404. If they
      // are not a number, from_chars leaves the status of the fresh head as it was.
      const std::string_view code = line.substr(space + 1, 3);
      std::from_chars(code.data(), code.data() + code.size(), transfer.head.status);
    }
    return length;
  }
  // Curl also sends trailers here, after a chunked body; they must not alter a head already
  // delivered.
  if (!transfer.in_head) return length;

  if (!trim(line).empty()) {
    // Splitting at the first colon keeps later ones in the value, as in an address with a scheme.
    // A line without a colon is dropped.
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      transfer.head.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                         std::string(trim(line.substr(colon + 1))));
    }
    return length;
  }

  // The blank line that ends a head.
  transfer.in_head = false;
  // An interim answer such as 100 Continue is followed by another head, so nothing is delivered
  // yet.
  if (transfer.head.status >= 100 && transfer.head.status < 200) return length;
  if (transfer.is_followed_redirect()) {
    transfer.last_location = std::string(*transfer.head.find("location"));
    // The next hop's request follows: it gets a head limit of its own.
    if (transfer.request.limits.head.count() > 0) transfer.head_deadline = Clock::now() + transfer.request.limits.head;
    return length;
  }

  transfer.head_delivered = true;
  // The head arrived in time, so its limit ends here and the body's begins below.
  transfer.head_deadline.reset();
  char* effective = nullptr;
  // After redirects the address that answered differs from the one requested, so curl is asked for
  // it.
  if (curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr) {
    transfer.head.url = effective;
  }
  if (transfer.request.limits.body.count() > 0) transfer.body_deadline = Clock::now() + transfer.request.limits.body;

  const auto& limit = transfer.request.body_limit;
  // This comes before the receiver is called, so a refused answer does not reach it. A declared
  // length equal to the limit passes.
  if (limit && transfer.request.refuse_declared_over_limit) {
    if (const auto declared = transfer.head.content_length(); declared && *declared > *limit) {
      transfer.refusal = Failure{FailureKind::over_limit,
                                 fmt::format("the server declared {} bytes, more than the {} allowed", *declared, *limit)};
      return 0;
    }
  }
  // A C++ exception must not travel through curl's C code. It is stored here, and exchange throws
  // it again once the transfer has ended.
  try {
    if (transfer.receiver.head && !transfer.receiver.head(transfer.head)) {
      transfer.declined = true;
      return 0;
    }
  } catch (...) {
    transfer.thrown = std::current_exception();
    return 0;
  }
  return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t length = size * count;
  const auto& limit = transfer.request.body_limit;
  // Written as a subtraction so that the sum cannot overflow; the first test keeps it from going
  // below zero. With a limit of 100 and 60 bytes received, a piece of 40 passes and one of 50 is
  // refused.
  if (limit && (length > *limit || transfer.body_bytes > *limit - length)) {
    transfer.refusal =
        Failure{FailureKind::over_limit, fmt::format("the server sent more than the {} bytes allowed", *limit)};
    return CURL_WRITEFUNC_ERROR;
  }
  // Counted before the receiver sees the piece, so the total includes all that was handed over.
  transfer.body_bytes += length;
  try {
    if (transfer.receiver.body) transfer.receiver.body(std::string_view(data, length));
  } catch (...) {
    transfer.thrown = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
  return length;
}

// A line break inside a method or header value would end the line early on the wire, and the rest
// would be read as another header.
bool holds_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// 2000 ms reads as "2 s" and 1500 ms as "1500 ms", so no fraction is rounded away.
std::string seconds_text(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return fmt::format("{} s", limit.count() / 1000);
  return fmt::format("{} ms", limit.count());
}

Failure curl_failure(CURLcode code, const Transfer& transfer) {
  // Curl's error buffer usually says more than the generic text for the code, which serves only
  // when the buffer is empty.
  const std::string detail = transfer.error[0] != '\0' ? std::string(trim(transfer.error)) : curl_easy_strerror(code);
  const std::string host = parse_url(transfer.request.url, 0).value_or(ParsedUrl{}).host;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return {FailureKind::resolve, fmt::format("could not find the server: {}", detail)};
    case CURLE_COULDNT_CONNECT:
      return {FailureKind::connect, fmt::format("could not connect to the server: {}", detail)};
    case CURLE_PEER_FAILED_VERIFICATION:
      return {FailureKind::certificate,
              fmt::format("the certificate of {} could not be trusted: {}", shown_address(host), detail)};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return {FailureKind::tls, fmt::format("the secure connection failed: {}", detail)};
    // Curl's connect and total limits arrive here; the head and body limits are reported by the
    // loop in exchange.
    case CURLE_OPERATION_TIMEDOUT:
      return {FailureKind::timed_out, fmt::format("the server took too long: {}", detail)};
    case CURLE_TOO_MANY_REDIRECTS:
      return {FailureKind::too_many_redirects,
              fmt::format("the server redirected more than {} times", transfer.request.max_redirects)};
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The same code covers a bad first address and a bad redirect target. A recorded location
      // means that a redirect was already under way.
      if (!transfer.last_location.empty()) {
        return {FailureKind::refused_redirect,
                fmt::format("the server redirected to {}, which is not an https address",
                            shown_address(transfer.last_location))};
      }
      return {FailureKind::refused_address, fmt::format("{} is not an address this client reads", shown_address(transfer.request.url))};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
      return {FailureKind::broken_answer, fmt::format("the server's answer broke off: {}", detail)};
    default:
      return {FailureKind::failed, fmt::format("the exchange failed: {}", detail)};
  }
}

// Sets everything a call needs on a clean handle. Answers a refusal when the request is not one to send.
std::optional<Failure> configure(CURL* easy, Transfer& transfer, curl_slist*& header_list) {
  const Request& request = transfer.request;
  const auto url = parse_url(request.url, 0);
  if (!url) return Failure{FailureKind::refused_address, fmt::format("{} is not an address", shown_address(request.url))};
  if (url->scheme != "https" && !(url->scheme == "http" && request.allow_plain)) {
    return Failure{FailureKind::refused_address,
                   fmt::format("{} is not an https address, and only https is allowed", shown_address(request.url))};
  }
  if (holds_line_break(request.method) || request.method.empty()) {
    return Failure{FailureKind::failed, "the request's method is not a single word"};
  }
  // The list is an output parameter so that the caller can free what was appended even when a
  // later header is refused.
  for (const auto& [name, value] : request.headers) {
    if (name.empty() || holds_line_break(name) || holds_line_break(value) || name.find(':') != std::string::npos) {
      return Failure{FailureKind::failed, fmt::format("the request header {} is malformed", shown_address(name))};
    }
    // To curl, "Name:" with nothing after it removes a header, whereas "Name;" sends it with an
    // empty value.
    header_list = curl_slist_append(header_list, (value.empty() ? name + ";" : name + ": " + value).c_str());
  }
  // A large POST would otherwise wait for a 100 Continue that some servers never send.
  header_list = curl_slist_append(header_list, "Expect:");

  const char* protocols = request.allow_plain ? "http,https" : "https";
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects are held to the same schemes as the first address, so an https exchange is not led
  // to plain http unless the request allows it.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.max_redirects > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(request.max_redirects, 0)));
  // Without this curl may use signals for timeouts, which does not suit a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Fewer, larger pieces: a fast download spends less time in callbacks and the loop.
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, receive_buffer_size);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header_line);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  // A proxy's answer to CONNECT has a head of its own, which on_header_line would otherwise take
  // for the server's.
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes curl check that the certificate names the host, besides having a trusted
  // issuer.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect.count()));
  // Curl reads 0 here as no limit, while a connect limit of 0 selects its built-in default.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.total.count()));

  if (request.method == "HEAD") {
    // A HEAD answer may declare a length but carries no body; this keeps curl from waiting for
    // one.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET" || !request.body.empty()) {
    // A GET without a body needs nothing, being the default after a reset. Setting POSTFIELDS
    // turns any other request into a POST, so CUSTOMREQUEST puts its own method name back.
    if (request.method == "POST") curl_easy_setopt(easy, CURLOPT_POST, 1L);
    else curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Curl keeps this pointer without copying, which works because the request outlives the
    // transfer. The size is given separately, so the body may contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  // libcurl reads neither variable by itself.
  for (auto [variable, option, proxy_option] :
       {std::tuple{"SSL_CERT_FILE", CURLOPT_CAINFO, CURLOPT_PROXY_CAINFO},
        std::tuple{"SSL_CERT_DIR", CURLOPT_CAPATH, CURLOPT_PROXY_CAPATH}}) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      curl_easy_setopt(easy, option, value);
      // Curl checks an https proxy's certificate with separate options, so both get the same
      // value.
      curl_easy_setopt(easy, proxy_option, value);
    }
  }

  // libcurl's own choice among the proxy variables differs from ours, so it is always told.
  const auto proxy = chosen_proxy();
  // An empty string turns proxies off, whereas leaving the option unset would let curl consult the
  // environment itself.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy ? proxy->c_str() : "");
  const char* no_proxy = std::getenv("NO_PROXY");
  // The lower-case name is read only when the upper-case one is not set at all; one that is set
  // but empty still counts.
  if (no_proxy == nullptr) no_proxy = std::getenv("no_proxy");
  curl_easy_setopt(easy, CURLOPT_NOPROXY, no_proxy);
  return std::nullopt;
}

}  // namespace

// The first match wins and case is ignored. The view points into this head's storage and is valid
// only while its headers stay as they are.
std::optional<std::string_view> Head::find(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> Head::content_length() const {
  const auto text = find("content-length");
  if (!text || text->empty()) return std::nullopt;
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
  // The whole value must be one number that fits 64 bits. "12, 12", "12x" and an overflowing
  // number all count as no declared length.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return length;
}

// The first usable variable in the list wins. One that is blank or unreadable is passed over for
// the next, not treated as an error.
std::optional<std::string> chosen_proxy(const std::function<const char*(const char*)>& environment) {
  start_curl();
  for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    const char* value = from_environment(environment, name);
    if (value == nullptr) continue;
    const std::string text(trim(value));
    if (!text.empty() && parse_url(text, CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME)) return text;
  }
  return std::nullopt;
}

std::expected<Exchanged, Failure> exchange(const Request& request, const Receiver& receiver) {
  start_curl();
  std::optional<Handles> fresh_handles;
  // The kept pair can reuse open connections. A fresh pair lives in the optional above, so it
  // lasts until this function returns.
  Handles& handles = request.handle == Handle::per_thread ? thread_handles() : fresh_handles.emplace();
  if (!handles.multi || !handles.easy) return std::unexpected(Failure{FailureKind::failed, "the client could not start"});
  CURL* easy = handles.easy.get();
  CURLM* multi = handles.multi.get();
  // Clears the options of the thread's previous call, such as its method and body, but keeps live
  // connections.
  curl_easy_reset(easy);

  Transfer transfer{.request = request, .receiver = receiver, .easy = easy};
  curl_slist* raw_headers = nullptr;
  const auto refused = configure(easy, transfer, raw_headers);
  // Ownership is taken before the refusal is looked at, so the list is freed on every path. It
  // must also outlive the transfer, because curl does not copy it.
  const std::unique_ptr<curl_slist, ListDeleter> header_list(raw_headers);
  if (refused) return std::unexpected(*refused);

  const auto cancelled = [&] { return request.cancel != nullptr && request.cancel->load(std::memory_order_relaxed); };
  // A request cancelled beforehand sends nothing.
  if (cancelled()) return std::unexpected(Failure{FailureKind::cancelled, "cancelled"});

  curl_multi_add_handle(multi, easy);
  const Clock::time_point start = Clock::now();
  std::optional<Failure> stopped;
  std::optional<CURLcode> result;
  // Each round lets curl work, collects a result, and only then looks at the cancel flag and
  // deadlines, so an exchange that has just finished is not reported as cancelled or late.
  for (;;) {
    int running = 0;
    const CURLMcode multi_code = curl_multi_perform(multi, &running);
    if (multi_code != CURLM_OK) {
      stopped = Failure{FailureKind::failed, fmt::format("the exchange failed: {}", curl_multi_strerror(multi_code))};
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
    }
    if (result || running == 0) break;

    if (cancelled()) {
      stopped = Failure{FailureKind::cancelled, "cancelled"};
      break;
    }
    const auto now = Clock::now();
    if (!transfer.head_delivered && !transfer.head_deadline && request.limits.head.count() > 0) {
      // The head's limit runs from the moment the request could be sent, after connecting.
      curl_off_t ready = 0;
      if (curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &ready) == CURLE_OK && ready > 0) {
        // Curl gives this time in microseconds from its start. If connecting took 300 ms and the
        // limit is 10 s, the deadline falls 10.3 s after the start.
        transfer.head_deadline = start + std::chrono::microseconds(ready) + request.limits.head;
      }
    }
    if (transfer.head_deadline && now >= *transfer.head_deadline) {
      stopped = Failure{FailureKind::timed_out,
                        fmt::format("the server did not answer within {}", seconds_text(request.limits.head))};
      break;
    }
    if (transfer.body_deadline && now >= *transfer.body_deadline) {
      stopped = Failure{FailureKind::timed_out,
                        fmt::format("the server did not send the whole answer within {}", seconds_text(request.limits.body))};
      break;
    }
    // Returns early when the connection has something to do, so the interval delays only the
    // noticing of a cancel or a limit, not the data.
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(poll_interval.count()), nullptr);
  }
  // The easy handle must leave the multi handle before it is reused or cleaned up, and so before
  // any of the exits below.
  curl_multi_remove_handle(multi, easy);

  // From here the most specific cause comes first: the receiver's exception, the loop's reason, a
  // callback's refusal. Curl itself would report a callback's stop only as a write error.
  if (transfer.thrown) std::rethrow_exception(transfer.thrown);
  if (stopped) return std::unexpected(*stopped);
  if (transfer.refusal) return std::unexpected(*transfer.refusal);

  // Should the loop end without a result message, the code counts as good and the test for a
  // delivered head decides.
  const CURLcode code = result.value_or(CURLE_OK);
  // Declining makes on_header_line return 0, which curl reports as a write error; here that is the
  // expected ending.
  if (transfer.declined && code == CURLE_WRITE_ERROR) {
    // The receiver had what it wanted from the head.
  } else if (code != CURLE_OK) {
    return std::unexpected(curl_failure(code, transfer));
  } else if (!transfer.head_delivered) {
    return std::unexpected(Failure{FailureKind::broken_answer, "the server's answer had no head"});
  }
  return Exchanged{.head = std::move(transfer.head), .body_bytes = transfer.body_bytes, .body_read = !transfer.declined};
}

std::expected<Response, Failure> fetch(const Request& request) {
  std::string body;
  const Receiver receiver{
      .head = [&](const Head& head) {
        // Reserving once spares repeated growth. A declared length above the limit reserves
        // nothing, since on_body will stop such a body anyway if the server really sends it.
        if (const auto length = head.content_length(); length && (!request.body_limit || *length <= *request.body_limit)) {
          body.reserve(*length);
        }
        return true;
      },
      .body = [&](std::string_view piece) { body.append(piece); },
  };
  auto exchanged = exchange(request, receiver);
  // Whatever part of the body had arrived is dropped on failure, so a caller gets a whole response
  // or none.
  if (!exchanged) return std::unexpected(std::move(exchanged.error()));
  return Response{.head = std::move(exchanged->head), .body = std::move(body)};
}

}  // namespace qlm_net::https
