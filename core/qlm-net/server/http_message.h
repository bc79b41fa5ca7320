// What a door sees of an HTTP/1.1 exchange, and what it answers. Plain values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_net::server {

// One end of a TCP connection: an IPv4 or IPv6 address as text ("127.0.0.1", "::1") and a port.
struct Endpoint {
  std::string address;
  std::uint16_t port = 0;

  friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

// A connection as the door is told of it, before anything is read.
struct ConnectionInfo {
  std::uint64_t id = 0;  // unique within one server's life
  Endpoint peer;
  Endpoint local;
};

struct Header {
  std::string name;
  std::string value;
};

// The request line and headers, as received: nothing is folded, decoded or joined.
struct RequestHead {
  std::string method;  // "GET"
  std::string target;  // "/remote/v1?x=1"
  unsigned version = 11;  // 10 or 11
  std::vector<Header> headers;
  // The declared length, when the head has a Content-Length the parser accepted.
  std::optional<std::uint64_t> content_length;
  bool chunked = false;

  // The target up to its query.
  [[nodiscard]] std::string_view path() const;
  // The first value of a header, its name matched without regard to case.
  [[nodiscard]] const std::string* first(std::string_view name) const;
  [[nodiscard]] bool has_body() const { return chunked || content_length.value_or(0) > 0; }
};

struct Request {
  RequestHead head;
  std::string body;
};

// An answer. Content-Length is written from the body; a HEAD request's answer leaves the body out.
struct Response {
  unsigned status = 200;
  std::string reason;  // empty: the standard phrase of the status
  std::vector<Header> headers;
  std::string body;
  bool close = false;  // end the connection after this answer

  [[nodiscard]] static Response empty(unsigned status);
  [[nodiscard]] static Response text(unsigned status, std::string body,
                                     std::string content_type = "text/plain; charset=utf-8");
  Response& with(std::string name, std::string value);
};

// The standard reason phrase of a status ("Forbidden"), or "" when it has none.
[[nodiscard]] std::string_view reason_phrase(unsigned status);

// RFC 6455's Sec-WebSocket-Accept for a Sec-WebSocket-Key: Base64 of the SHA-1 of the key and
// the protocol's fixed GUID.
[[nodiscard]] std::string websocket_accept_value(std::string_view key);

// The door-independent opening-handshake checks (GET, HTTP/1.1, Connection naming upgrade,
// Upgrade naming websocket, a key, version 13). The 101 to send, or absent when the request is
// not an opening handshake. Doors with answers of their own make their own checks.
[[nodiscard]] std::optional<Response> websocket_switch(const RequestHead& head);

// The answer to a request that websocket_switch turned down, naming the first check it failed:
// 405 for a method other than GET, 400 for a missing or wrong Connection, Upgrade, key or
// version header, 426 for an HTTP/1.0 request, which cannot switch protocols.
[[nodiscard]] Response websocket_refusal(const RequestHead& head);

}  // namespace qlm_net::server
