/*
 * Turns the raw bytes of one finished HTTP/1.x reply into a status, a content type and a body free
 * of framing, then draws the JSON values out of that body. parse_reply splits head from body at
 * the first empty line and lets chunk sizes, a Content-Length or the end of the bytes decide where
 * the body stops. messages_of takes the resulting Reply and reads it as one JSON text or as an
 * event stream. No state is kept between calls, and framing failures come back as text in a
 * variant.
 */
#include "bridge/reply.h"

namespace quillmere_mcp {

using nlohmann::json;

namespace {

// Changes ASCII letters alone, so the result does not depend on the locale.
std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return std::string(text);
}

// Index 0 holds the joined body and index 1 the reason for failure. Both are strings, so they can
// be told apart by index but not by type, and each return must name its index. Anything after the
// chunk of size 0 is ignored.
std::variant<std::string, std::string> dechunked(std::string_view rest) {
  std::string body;
  for (;;) {
    const auto end = rest.find("\r\n");
    if (rest.size() <= 1 || end == std::string_view::npos) return std::variant<std::string, std::string>(
        std::in_place_index<1>, "a chunk had no size line");
    // The size is the line up to any extension; without one, the whole line.
    const std::string_view size_line = rest.substr(0, end);
    std::string line = trimmed(size_line.substr(0, size_line.find(';')));
    if (!line.empty() && line.front() == '+') line.erase(0, 1);
    // Sixteen hex digits are the most that fit 64 bits, so stoull below can neither overflow nor
    // meet a character it does not know.
    if (line.empty() || line.size() > 16 || line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return std::variant<std::string, std::string>(std::in_place_index<1>, "a chunk size was not hex");
    }
    const std::uint64_t size = std::stoull(line, nullptr, 16);
    rest.remove_prefix(end + 2);
    if (size == 0) return std::variant<std::string, std::string>(std::in_place_index<0>, body);
    // A size near 2^64 must not wrap round to a small one.
    if (rest.size() < 2 || size > rest.size() - 2) {
      return std::variant<std::string, std::string>(std::in_place_index<1>, "a chunk was cut short");
    }
    body.append(rest.substr(0, size));
    // Steps over the chunk and the two bytes of its line end. The check above has made sure that
    // both are there.
    rest.remove_prefix(size + 2);
  }
}

}  // namespace

std::optional<std::uint16_t> port_text(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after every digit, so value is at most 655359 before a refusal and cannot overflow
    // however long the text is.
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::variant<Reply, std::string> parse_reply(std::string_view raw) {
  const auto end = raw.find("\r\n\r\n");
  if (end == std::string_view::npos) return std::string("the reply had no end of headers");
  const std::string_view head = raw.substr(0, end);
  const std::string_view rest = raw.substr(end + 4);
  Reply reply;
  const auto first_end = head.find("\r\n");
  const std::string_view status_line = head.substr(0, first_end);
  // Twelve characters are the least that hold a version and a code: in HTTP/1.1 200 the code takes
  // positions 9 to 11.
  if (!status_line.starts_with("HTTP/1.") || status_line.size() < 12) return std::string("the reply had no status line");
  const auto status = port_text(status_line.substr(9, 3));
  if (!status || *status < 100 || *status > 999) return std::string("the reply had no status line");
  reply.status = *status;
  std::optional<std::uint64_t> length;
  bool chunked = false;
  std::string_view lines = first_end == std::string_view::npos ? std::string_view{} : head.substr(first_end + 2);
  while (!lines.empty()) {
    const auto next = lines.find("\r\n");
    const std::string_view line = lines.substr(0, next);
    lines = next == std::string_view::npos ? std::string_view{} : lines.substr(next + 2);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = lower(std::string(line.substr(0, colon)));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "content-type") reply.content_type = value;
    if (name == "transfer-encoding") chunked = lower(value).find("chunked") != std::string::npos;
    if (name == "content-length") {
      std::string digits = value;
      if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
      // At most 19 digits, which always fit 64 bits, so stoull cannot throw. A value that fails
      // the test is passed over as if the header were absent.
      if (!digits.empty() && digits.size() < 20 && digits.find_first_not_of("0123456789") == std::string::npos) {
        length = std::stoull(digits);
      }
    }
  }
  // Chunked framing wins over a Content-Length. With neither, the body is all that came before the
  // door closed.
  if (chunked) {
    auto decoded = dechunked(rest);
    if (decoded.index() == 1) return std::get<1>(decoded);
    reply.body = std::move(std::get<0>(decoded));
  } else if (length) {
    if (rest.size() < *length) return std::string("the reply was shorter than its Content-Length");
    reply.body = std::string(rest.substr(0, *length));
  } else {
    reply.body = std::string(rest);
  }
  return reply;
}

std::vector<json> messages_of(const Reply& reply) {
  std::vector<json> messages;
  const auto add = [&](std::string_view text) {
    json value = json::parse(text, nullptr, false);
    if (!value.is_discarded()) messages.push_back(std::move(value));
  };
  if (!lower(reply.content_type).starts_with("text/event-stream")) {
    if (!trimmed(reply.body).empty()) add(reply.body);
    return messages;
  }
  std::string body = reply.body;
  // Reduces CRLF to LF so that one search for two line feeds finds the end of an event in either
  // style.
  for (std::size_t at = 0; (at = body.find("\r\n", at)) != std::string::npos;) body.erase(at, 1);
  std::size_t start = 0;
  while (start < body.size()) {
    auto stop = body.find("\n\n", start);
    // A last event without an empty line after it still counts.
    if (stop == std::string::npos) stop = body.size();
    std::string data;
    bool any = false;
    std::string_view event(body.data() + start, stop - start);
    while (!event.empty()) {
      const auto next = event.find('\n');
      std::string_view line = event.substr(0, next);
      event = next == std::string_view::npos ? std::string_view{} : event.substr(next + 1);
      if (!line.starts_with("data:")) continue;
      line.remove_prefix(5);
      if (line.starts_with(' ')) line.remove_prefix(1);
      // Several data lines make one text joined by line feeds; any tells a first line that was
      // empty from no line at all.
      if (any) data += '\n';
      data += line;
      any = true;
    }
    if (any && !trimmed(data).empty()) add(data);
    start = stop + 2;
  }
  return messages;
}

}  // namespace quillmere_mcp
