/*
 * Opens a blocking WebSocket connection from a URL and forwards each later operation to the one
 * socket behind it. `connect` parses the URL, checks whether the host has the form of a DNS name,
 * and hands both results to `detail::open_client`; a client object exists only once that has
 * succeeded. From then on the `Impl` owns the socket, and reads, sends, pings, closes and wakes go
 * straight to it. A moved-from client has no `Impl`, so it may only be assigned to or destroyed.
 */
#include "core/qlm-net/server/websocket_client.h"

#include "core/qlm-net/server/detail/blocking_websocket.h"
#include "core/qlm-net/server/websocket_url.h"

namespace qlm_net::server {

namespace {

ConnectError failure(ConnectError::Kind kind, std::string text, unsigned status = 0) {
  return ConnectError{kind, status, std::move(text)};
}

// A host name that TLS can send as its server name: dot-separated labels of letters, digits,
// hyphens and underscores, none empty, none starting or ending with a hyphen.
bool is_dns_name(std::string_view host) {
  // 253 characters is the longest a DNS name can be in text form, and 63 the longest label.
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
    // Without a further dot this label was the last. A trailing dot fails instead: "a.b." leaves
    // an empty rest after "b", which the next round rejects as an empty label.
    if (dot == std::string_view::npos) return true;
    host.remove_prefix(dot + 1);
  }
}

}  // namespace

struct WebSocketClient::Impl {
  std::unique_ptr<detail::BlockingSocket> socket;
};

std::expected<WebSocketClient, ConnectError> WebSocketClient::connect(std::string_view text,
                                                                      const WebSocketClientOptions& options) {
  const auto url = parse_websocket_url(text);
  if (!url) {
    // Only these two fixed texts are reported for a URL that does not parse, so nothing of the URL
    // itself, such as a token in its query, gets into the error.
    return url.error() == UrlFault::bad_port ? std::unexpected(failure(ConnectError::Kind::bad_port, "bad port"))
                                             : std::unexpected(failure(ConnectError::Kind::bad_url, "not a WebSocket URL"));
  }
  // A host that is no DNS name, such as the IPv6 address "::1", is not refused here; the flag
  // passes the finding on to `open_client`.
  auto opened = detail::open_client(*url, is_dns_name(url->host), options);
  if (!opened) return std::unexpected(opened.error());
  auto impl = std::make_unique<Impl>();
  impl->socket = std::move(*opened);
  return WebSocketClient(std::move(impl));
}

WebSocketClient::WebSocketClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebSocketClient::WebSocketClient(WebSocketClient&&) noexcept = default;
WebSocketClient& WebSocketClient::operator=(WebSocketClient&&) noexcept = default;
// Defaulted here and not in the header, because destroying the `unique_ptr` needs the complete
// `Impl`.
WebSocketClient::~WebSocketClient() = default;

ReadResult WebSocketClient::read(std::chrono::milliseconds timeout) { return impl_->socket->read(timeout); }

std::expected<void, std::string> WebSocketClient::send_text(std::string_view text) {
  return impl_->socket->send(true, text);
}

std::expected<void, std::string> WebSocketClient::send_binary(std::span<const std::byte> bytes) {
  // Viewing bytes as `char` is allowed by the aliasing rules, and nothing is copied at this point.
  return impl_->socket->send(false, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::expected<void, std::string> WebSocketClient::send_binary(std::string_view bytes) {
  return impl_->socket->send(false, bytes);
}

std::expected<void, std::string> WebSocketClient::ping(std::string_view payload) {
  return impl_->socket->ping(payload);
}

// Code 0 with an empty reason stands for a close frame without a status code.
void WebSocketClient::close(std::chrono::milliseconds wait) { impl_->socket->close(0, {}, wait); }

void WebSocketClient::wake() { impl_->socket->wake(); }

}  // namespace qlm_net::server
