/*
 * Holds the plain-value side of HTTP messages: case-blind header lookup, building answers, and the
 * WebSocket opening handshake. websocket_switch runs the whole set of handshake checks at once and
 * yields the 101 or nothing. websocket_refusal repeats them one at a time to word the answer, so a
 * check changed in one has to be changed in the other. Nothing here does I/O or keeps state
 * between calls.
 */
#include "core/qlm-net/server/http_message.h"

#include <openssl/sha.h>
#include <sodium.h>

#include <algorithm>
#include <array>

namespace qlm_net::server {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
           // Folds ASCII letters alone, so the result does not depend on the process locale.
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Whether a comma-separated header value names `token`, ignoring case and spaces.
bool lists_token(std::string_view value, std::string_view token) {
  // Walks the items between commas: "keep-alive, Upgrade" is compared as "keep-alive", then as
  // "Upgrade". Whole items must match, so "upgraded" does not count as "upgrade".
  while (!value.empty()) {
    const auto comma = value.find(',');
    // Without a comma, npos as the length takes the rest of the value.
    auto item = value.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (same_ignoring_case(item, token)) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::string_view RequestHead::path() const {
  const std::string_view whole = target;
  // A target without '?' gives npos, and so comes back whole. The view points into target and is
  // valid only while that string is unchanged.
  return whole.substr(0, whole.find('?'));
}

// The pointer leads into headers and is null when the name is absent. Of repeated headers only the
// first is seen, which the handshake checks below inherit.
const std::string* RequestHead::first(std::string_view name) const {
  for (const auto& header : headers) {
    if (same_ignoring_case(header.name, name)) return &header.value;
  }
  return nullptr;
}

Response Response::empty(unsigned status) {
  Response response;
  response.status = status;
  return response;
}

Response Response::text(unsigned status, std::string body, std::string content_type) {
  Response response;
  response.status = status;
  response.body = std::move(body);
  response.headers.push_back({"Content-Type", std::move(content_type)});
  return response;
}

// Appends without replacing, so a repeated name yields two headers. Returning the response itself
// lets calls be chained.
Response& Response::with(std::string name, std::string value) {
  headers.push_back({std::move(name), std::move(value)});
  return *this;
}

std::string_view reason_phrase(unsigned status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

std::string websocket_accept_value(std::string_view key) {
  static constexpr std::string_view guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  std::string input(key);
  input += guid;
  std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
  SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest.data());
  // The encoded length counts a terminating zero: the 20 digest bytes become 28 characters, so 29
  // are set aside.
  std::string encoded(sodium_base64_ENCODED_LEN(digest.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), digest.data(), digest.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // Cuts the terminator off again, since a std::string would otherwise carry it into the header
  // value.
  encoded.resize(encoded.find('\0'));
  return encoded;
}

std::optional<Response> websocket_switch(const RequestHead& head) {
  const auto* connection = head.first("Connection");
  const auto* upgrade = head.first("Upgrade");
  const auto* key = head.first("Sec-WebSocket-Key");
  const auto* version = head.first("Sec-WebSocket-Version");
  // The pointers are tested before they are dereferenced, and the order of the || terms ensures
  // it. HTTP/1.0 arrives as version 10 and fails here.
  if (head.method != "GET" || head.version < 11 || !connection || !lists_token(*connection, "upgrade") ||
      !upgrade || !lists_token(*upgrade, "websocket") || !key || key->empty() || !version ||
      *version != "13") {
    return std::nullopt;
  }
  Response response = Response::empty(101);
  response.with("Upgrade", "websocket").with("Connection", "Upgrade");
  response.with("Sec-WebSocket-Accept", websocket_accept_value(*key));
  return response;
}

// Meant for a head that websocket_switch has turned down. The checks run in a fixed order and the
// first failure decides the answer, so a POST without any upgrade headers gets 405, not 400.
Response websocket_refusal(const RequestHead& head) {
  const auto* connection = head.first("Connection");
  const auto* upgrade = head.first("Upgrade");
  const auto* key = head.first("Sec-WebSocket-Key");
  const auto* version = head.first("Sec-WebSocket-Version");
  if (head.method != "GET") return Response::text(405, "Request method must be `GET`");
  if (!connection || !lists_token(*connection, "upgrade")) {
    return Response::text(400, "Connection header did not include 'upgrade'");
  }
  if (!upgrade || !lists_token(*upgrade, "websocket")) {
    return Response::text(400, "`Upgrade` header did not include 'websocket'");
  }
  if (!key || key->empty()) return Response::text(400, "`Sec-WebSocket-Key` header missing");
  if (!version || *version != "13") return Response::text(400, "`Sec-WebSocket-Version` header did not include '13'");
  // With the other checks passed, the HTTP version is the one that is left, hence 426.
  return Response::text(426, "WebSocket request couldn't be upgraded since no upgrade state was present");
}

}  // namespace qlm_net::server
