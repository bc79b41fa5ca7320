// A ws:// or wss:// URL taken apart: scheme, host, port and the target to ask for. Plain value.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace qlm_net::server {

struct WebSocketUrl {
  bool tls = false;
  std::string host;  // an IPv6 address without its brackets
  std::uint16_t port = 0;
  std::string target;  // path and query; "/" when the URL has none
  bool default_port = true;
};

enum class UrlFault { not_websocket, bad_port };

// "wss://" (port 443) or "ws://" (port 80); the authority runs to the first slash, question mark
// or number sign; a port is decimal, at most 65535, with an optional leading "+".
[[nodiscard]] std::expected<WebSocketUrl, UrlFault> parse_websocket_url(std::string_view url);

}  // namespace qlm_net::server
