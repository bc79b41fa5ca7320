#include "core/qlm-net/server/websocket_url.h"

namespace qlm_net::server {

namespace {

std::expected<std::uint16_t, UrlFault> parse_port(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::unexpected(UrlFault::bad_port);
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::unexpected(UrlFault::bad_port);
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after every digit, so `value` never exceeds 65535 before the next multiplication and
    // cannot wrap, however long the text. Leading zeros do no harm: "0080" gives 80.
    if (value > 65535) return std::unexpected(UrlFault::bad_port);
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::expected<WebSocketUrl, UrlFault> parse_websocket_url(std::string_view url) {
  WebSocketUrl parsed;
  if (url.starts_with("wss://")) {
    parsed.tls = true;
    parsed.port = 443;
    url.remove_prefix(6);
  } else if (url.starts_with("ws://")) {
    parsed.port = 80;
    url.remove_prefix(5);
  } else {
    return std::unexpected(UrlFault::not_websocket);
  }
  const auto end = url.find_first_of("/?#");
  std::string_view authority = url.substr(0, end);
  std::string_view rest = end == std::string_view::npos ? std::string_view{} : url.substr(end);
  // The fragment is cut off, as it is never sent to a server.
  rest = rest.substr(0, rest.find('#'));
  parsed.target = rest.empty() || rest.front() != '/' ? "/" + std::string(rest) : std::string(rest);

  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::unexpected(UrlFault::not_websocket);
    // The brackets are dropped: "[::1]:9000" has `close` at 4, so the host is "::1" and ":9000"
    // remains for the port.
    parsed.host = std::string(authority.substr(1, close - 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty()) {
      if (authority.front() != ':') return std::unexpected(UrlFault::bad_port);
      auto port = parse_port(authority.substr(1));
      if (!port) return std::unexpected(port.error());
      parsed.port = *port;
      // Cleared for any port written out, even one equal to the scheme's default.
      parsed.default_port = false;
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    parsed.host = std::string(authority.substr(0, colon));
    auto port = parse_port(authority.substr(colon + 1));
    if (!port) return std::unexpected(port.error());
    parsed.port = *port;
    parsed.default_port = false;
  } else {
    parsed.host = std::string(authority);
  }
  if (parsed.host.empty()) return std::unexpected(UrlFault::not_websocket);
  return parsed;
}

}  // namespace qlm_net::server
