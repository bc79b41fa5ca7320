#include "core/qlm-net/server/websocket_client.h"

#include "core/qlm-net/server/detail/blocking_websocket.h"
#include "core/qlm-net/server/http_message.h"
#include "core/qlm-net/server/websocket_url.h"

#include <boost/asio/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace qlm_net::server {

namespace http = beast::http;
namespace ssl = asio::ssl;
using detail::Clock;

namespace {

ConnectError failure(ConnectError::Kind kind, std::string text, unsigned status = 0) {
  return ConnectError{kind, status, std::move(text)};
}

// A host name that TLS can send as its server name: dot-separated labels of letters, digits,
// hyphens and underscores, none empty, none starting or ending with a hyphen.
bool is_dns_name(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  while (true) {
    const auto dot = host.find('.');
    const auto label = host.substr(0, dot);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const char c : label) {
      const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
      if (!fits) return false;
    }
    if (dot == std::string_view::npos) return true;
    host.remove_prefix(dot + 1);
  }
}

// Runs one step with a deadline; on time-out the socket is closed and "timed out" answered.
template <typename Start>
beast::error_code step(asio::io_context& io, tcp::socket& socket, Clock::time_point deadline, Start start,
                       bool& timed_out) {
  bool done = false;
  beast::error_code result;
  start([&](beast::error_code error) {
    result = error;
    done = true;
  });
  if (!detail::run_until(io, done, deadline)) {
    beast::error_code ignored;
    socket.close(ignored);
    detail::run_until_done(io, done);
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
    ws.next_layer().limit_frames(options.max_frame_bytes, FrameScanner::Start::after_http_head);
  }
  ws.auto_fragment(false);
  ws.set_option(websocket::stream_base::decorator(
      [](websocket::request_type& request) { request.set(http::field::user_agent, "Quillmere"); }));

  std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  if (!url.default_port) host += ":" + std::to_string(url.port);
  websocket::response_type answer;
  bool timed_out = false;
  auto& socket = beast::get_lowest_layer(ws).socket();
  const auto error = step(io, socket, deadline, [&](auto done) {
    ws.async_handshake(answer, host, url.target, done);
  }, timed_out);
  if (timed_out) return std::unexpected(failure(ConnectError::Kind::timed_out, "timed out"));
  if (error == websocket::error::upgrade_declined || (error && answer.result_int() != 0 && answer.result_int() != 101)) {
    std::string reason(answer.reason().data(), answer.reason().size());
    if (reason.empty()) reason = std::string(reason_phrase(answer.result_int()));
    std::string text = "refused: " + std::to_string(answer.result_int());
    if (!reason.empty()) text += " " + reason;
    return std::unexpected(failure(ConnectError::Kind::refused, text, answer.result_int()));
  }
  if (error) return std::unexpected(failure(ConnectError::Kind::handshake, error.message()));
  return std::make_unique<detail::Blocking<Next>>(io, std::move(ws), options.write_timeout);
}

}  // namespace

struct WebSocketClient::Impl {
  asio::io_context io{1};
  std::optional<ssl::context> tls;
  std::unique_ptr<detail::BlockingSocket> socket;

  ~Impl() { socket.reset(); }
};

std::expected<WebSocketClient, ConnectError> WebSocketClient::connect(std::string_view text,
                                                                      const WebSocketClientOptions& options) {
  const auto url = parse_websocket_url(text);
  if (!url) {
    return url.error() == UrlFault::bad_port ? std::unexpected(failure(ConnectError::Kind::bad_port, "bad port"))
                                             : std::unexpected(failure(ConnectError::Kind::bad_url, "not a WebSocket URL"));
  }
  auto impl = std::make_unique<Impl>();
  beast::error_code error;
  tcp::resolver resolver(impl->io);
  const auto found = resolver.resolve(url->host, std::to_string(url->port), tcp::resolver::numeric_service, error);
  if (error == asio::error::host_not_found || error == asio::error::host_not_found_try_again ||
      (!error && found.empty())) {
    return std::unexpected(failure(ConnectError::Kind::not_found, "not found"));
  }
  if (error) return std::unexpected(failure(ConnectError::Kind::resolve, error.message()));

  beast::tcp_stream tcp(impl->io);
  bool timed_out = false;
  // A name may stand for several addresses ("localhost" is often ::1 and 127.0.0.1), and the server
  // may listen on only one of them: each is tried in turn, within the one time limit.
  const auto connect_deadline = Clock::now() + options.connect_timeout;
  for (const auto& entry : found) {
    beast::error_code ignored;
    tcp.socket().close(ignored);
    error = step(impl->io, tcp.socket(), connect_deadline, [&](auto done) {
      tcp.socket().async_connect(entry.endpoint(), done);
    }, timed_out);
    if (!error || timed_out) break;
  }
  if (timed_out) return std::unexpected(failure(ConnectError::Kind::timed_out, "timed out"));
  if (error) return std::unexpected(failure(ConnectError::Kind::connect, error.message()));
  tcp.socket().set_option(tcp::no_delay(true), error);

  const auto deadline = Clock::now() + options.handshake_timeout;
  std::expected<std::unique_ptr<detail::BlockingSocket>, ConnectError> opened;
  if (!url->tls) {
    opened = open_websocket(impl->io, websocket::stream<LimitedStream<beast::tcp_stream>>(std::move(tcp)), *url,
                            options, deadline);
  } else {
    beast::error_code ip_error;
    asio::ip::make_address(url->host, ip_error);
    const bool is_ip = !ip_error;
    if (!is_ip && !is_dns_name(url->host)) {
      return std::unexpected(failure(ConnectError::Kind::bad_name, "invalid dns name"));
    }
    impl->tls.emplace(ssl::context::tls_client);
    auto* context = impl->tls->native_handle();
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // The system's store, or SSL_CERT_FILE and SSL_CERT_DIR when they are set.
    impl->tls->set_default_verify_paths(error);
    if (error) return std::unexpected(failure(ConnectError::Kind::tls, error.message()));
    impl->tls->set_verify_mode(ssl::verify_peer);

    websocket::stream<LimitedStream<beast::ssl_stream<beast::tcp_stream>>> ws(std::move(tcp), *impl->tls);
    auto& tls_stream = ws.next_layer().next_layer();
    SSL* session = tls_stream.native_handle();
    X509_VERIFY_PARAM* check = SSL_get0_param(session);
    if (is_ip) {
      X509_VERIFY_PARAM_set1_ip_asc(check, url->host.c_str());
    } else {
      SSL_set_tlsext_host_name(session, url->host.c_str());
      X509_VERIFY_PARAM_set1_host(check, url->host.c_str(), url->host.size());
    }
    error = step(impl->io, beast::get_lowest_layer(ws).socket(), deadline, [&](auto done) {
      tls_stream.async_handshake(ssl::stream_base::client, done);
    }, timed_out);
    if (timed_out) return std::unexpected(failure(ConnectError::Kind::timed_out, "timed out"));
    if (error) return std::unexpected(failure(ConnectError::Kind::tls, error.message()));
    opened = open_websocket(impl->io, std::move(ws), *url, options, deadline);
  }
  if (!opened) return std::unexpected(opened.error());
  impl->socket = std::move(*opened);
  return WebSocketClient(std::move(impl));
}

WebSocketClient::WebSocketClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebSocketClient::WebSocketClient(WebSocketClient&&) noexcept = default;
WebSocketClient& WebSocketClient::operator=(WebSocketClient&&) noexcept = default;
WebSocketClient::~WebSocketClient() = default;

ReadResult WebSocketClient::read(std::chrono::milliseconds timeout) { return impl_->socket->read(timeout); }

std::expected<void, std::string> WebSocketClient::send_text(std::string_view text) {
  return impl_->socket->send(true, text);
}

std::expected<void, std::string> WebSocketClient::send_binary(std::span<const std::byte> bytes) {
  return impl_->socket->send(false, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::expected<void, std::string> WebSocketClient::send_binary(std::string_view bytes) {
  return impl_->socket->send(false, bytes);
}

std::expected<void, std::string> WebSocketClient::ping(std::string_view payload) {
  return impl_->socket->ping(payload);
}

void WebSocketClient::close(std::chrono::milliseconds wait) { impl_->socket->close(0, {}, wait); }

void WebSocketClient::wake() { impl_->socket->wake(); }

}  // namespace qlm_net::server
