// quillmere-mcp: the assistant's stdio bridge. An assistant app starts it as a child and speaks
// JSON-RPC to it one message a line; each line goes to Quillmere's assistant door on this computer
// as one HTTP POST, and the door's answer comes back as lines. It shares nothing with the
// application but the door's link on its command line.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/reply.h"

namespace {

using namespace quillmere_mcp;

using nlohmann::json;

constexpr std::string_view usage = "usage: quillmere-mcp --url http://127.0.0.1:<port>/mcp [--token-file <path>]";
// Bounds the wait for the connection alone; once that is made, io_limit_s takes over.
constexpr int connect_limit_ms = 2000;
// Applies to each single send or recv, so a reply that keeps trickling in may take longer than
// this in all.
constexpr int io_limit_s = 90;
// Counts head and body together, since post collects both in one string.
constexpr std::size_t max_reply_bytes = 16 * 1024 * 1024;

// The door's address in two forms: authority and path stay text for the request line, the Host
// header and messages, while address is the binary form that connect takes. address_length is the
// size of the IPv4 or IPv6 structure actually filled in, not of the whole storage.
struct Config {
  std::string authority;
  std::string path;
  sockaddr_storage address{};
  socklen_t address_length = 0;
};

struct UsageError {
  std::string message;
};

// Goes to standard error because standard output carries the JSON-RPC lines while the bridge runs.
// The text is built first so that it is handed over in one write; a failed write is ignored.
void diagnose(std::string_view line) {
  const std::string text = "quillmere-mcp: " + std::string(line) + "\n";
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}

// Splits the URL by hand and admits loopback hosts alone. With localhost:8123/mcp after the
// scheme, the authority is localhost:8123, the path /mcp and the port 8123; without a slash the
// path becomes /.
std::variant<Config, UsageError> config_of(const std::string& url) {
  constexpr std::string_view scheme = "http://";
  if (url.size() < scheme.size() || !url.starts_with(scheme)) {
    return UsageError{url + ": only http:// URLs to this computer are accepted"};
  }
  const std::string rest = url.substr(scheme.size());
  const auto slash = rest.find('/');
  Config config;
  config.authority = rest.substr(0, slash);
  config.path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (config.authority.find('@') != std::string::npos) return UsageError{url + ": a URL with a user name is not accepted"};
  std::string host = config.authority;
  std::uint16_t port = 80;
  const auto colon = config.authority.rfind(':');
  // The last colon starts a port unless a closing bracket follows it. In [::1] the bracket does
  // follow, so the colon belongs to the address and the port stays 80; in [::1]:8080 it does not,
  // so the host is [::1] and the port 8080.
  if (colon != std::string::npos && config.authority.find(']', colon) == std::string::npos) {
    host = config.authority.substr(0, colon);
    const std::string text = config.authority.substr(colon + 1);
    if (!text.empty()) {
      const auto read = port_text(text);
      if (!read) return UsageError{url + ": " + text + " is not a port"};
      port = *read;
    }
  }
  // Neither name is looked up: localhost is mapped straight to the IPv4 loopback address, so name
  // resolution cannot lead it elsewhere.
  if (host == "127.0.0.1" || host == "localhost") {
    auto& v4 = reinterpret_cast<sockaddr_in&>(config.address);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    config.address_length = sizeof(sockaddr_in);
  } else if (host == "[::1]") {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(config.address);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    v6.sin6_addr = in6addr_loopback;
    config.address_length = sizeof(sockaddr_in6);
  } else {
    return UsageError{url + ": only 127.0.0.1, localhost or [::1] are accepted; the AI assistant door is on this "
                            "computer only"};
  }
  return config;
}

// An indent of -1 puts the whole value on one line, which the line-based protocol needs, as line
// breaks inside strings are escaped. The replace handler substitutes invalid UTF-8, where the
// default would throw.
std::string compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Builds a JSON-RPC error response. The id must be the request's own so that the assistant app can
// match the two, or null when it could not be read; data is left out altogether when not given.
json error_line(const json& id, int code, std::string_view message, std::optional<json> data = std::nullopt) {
  json error = {{"code", code}, {"message", message}};
  if (data) error["data"] = *data;
  return {{"error", std::move(error)}, {"id", id}, {"jsonrpc", "2.0"}};
}

// No connection was made, so the door has seen nothing of the request.
struct Unreachable {
  std::string detail;
};
// The exchange failed after the connection was made, so the door may already have acted on the
// request.
struct Broken {
  std::string detail;
};

// Makes one exchange on a fresh connection: connect within a limit, send head and line, read until
// the door closes, then parse. Which alternative comes back depends on whether the connection
// stood when the failure came. An HTTP error status is still a Reply, for the caller to judge.
std::variant<Reply, Unreachable, Broken> post(const Config& config, const std::string& line,
                                              const std::vector<std::pair<std::string, std::string>>& headers) {
  // Non-blocking at first, because a blocking connect could not be held to connect_limit_ms.
  const int fd = ::socket(config.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Unreachable{std::strerror(errno)};
  // Closes the socket on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&config.address), config.address_length) != 0) {
    if (errno != EINPROGRESS) return Unreachable{std::strerror(errno)};
    // The attempt goes on in the background and the socket turns writable when it ends, whether it
    // succeeded or failed. SO_ERROR then tells which, so poll's answer alone is not enough.
    pollfd wait{fd, POLLOUT, 0};
    const int ready = ::poll(&wait, 1, connect_limit_ms);
    if (ready == 0) return Unreachable{std::strerror(ETIMEDOUT)};
    int error = 0;
    socklen_t length = sizeof error;
    if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
      return Unreachable{std::strerror(errno)};
    }
    if (error != 0) return Unreachable{std::strerror(error)};
  }
  // Blocking again, so that send and recv wait for the door and the timeouts set next take effect.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return Broken{std::strerror(errno)};
  const timeval limit{io_limit_s, 0};
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
    return Broken{std::strerror(errno)};
  }
  // Connection: close asks the door to close after its reply, which is what ends the read loop
  // below. Content-Length counts the bytes of the line exactly as they are sent.
  std::string head = "POST " + config.path + " HTTP/1.1\r\nHost: " + config.authority +
                     "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
                     "Content-Length: " +
                     std::to_string(line.size()) + "\r\nConnection: close\r\n";
  // Names and values go in as they are, so the caller must keep line breaks out of them; run does
  // so in its add helper.
  for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  for (const std::string_view part : {std::string_view(head), std::string_view(line)}) {
    std::size_t sent = 0;
    while (sent < part.size()) {
      // send may take part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
      // into an error return; without it SIGPIPE would end the bridge.
      const ssize_t n = ::send(fd, part.data() + sent, part.size() - sent, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Broken{std::strerror(errno)};
      }
      sent += static_cast<std::size_t>(n);
    }
  }
  std::string raw;
  char buffer[65536];
  while (raw.size() < max_reply_bytes) {
    const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, max_reply_bytes - raw.size()), 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // An expired SO_RCVTIMEO shows up as EAGAIN, whose text would not tell the reader that time
      // ran out.
      return Broken{std::strerror(errno == EAGAIN ? ETIMEDOUT : errno)};
    }
    raw.append(buffer, static_cast<std::size_t>(n));
  }
  auto parsed = parse_reply(raw);
  if (auto* failure = std::get_if<std::string>(&parsed)) return Broken{*failure};
  return std::get<Reply>(std::move(parsed));
}

// Decodes each sequence and checks its value as well as its shape. E2 82 AC gives 0x02, then 0x82,
// then 0x20AC, which is valid for three bytes; C0 80 gives 0, which is below 0x80 and so refused
// as overlong. Surrogates and values above 0x10FFFF are refused too. Empty text is valid.
bool utf8_valid(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) extra = 1, point = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, point = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, point = c & 0x07;
    else return false;
    // The last byte of the sequence sits at i + extra and must lie inside the text, or the loop
    // below would read past the end.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    if ((extra == 1 && point < 0x80) || (extra == 2 && point < 0x800) || (extra == 3 && point < 0x10000) ||
        point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// Answers the error that ended the loop, or nothing at the end of standard input.
std::optional<std::string> run(const Config& config) {
  // The protocol version from the latest initialize reply that named one. Later messages that
  // carry no version of their own are sent with it.
  std::optional<std::string> remembered_version;
  std::string line;
  const std::string door = "http://" + config.authority + config.path;
  for (;;) {
    line.clear();
    if (!std::getline(std::cin, line)) {
      if (std::cin.bad()) return std::string("standard input could not be read");
      if (line.empty()) return std::nullopt;
    }
    // Taken now because getline succeeds on a final line without a newline and sets eof at once;
    // that line is still answered before the loop ends.
    const bool last = std::cin.eof();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Ends the bridge, unlike a line that is merely not JSON, which gets a parse error and lets
    // the loop go on.
    if (!utf8_valid(line)) return std::string("standard input is not valid UTF-8");
    std::vector<json> out;
    if (!blank(line)) {
      json message = json::parse(line, nullptr, false);
      if (message.is_discarded()) {
        // The first parse reports failure without a reason; parsing again with exceptions on
        // yields the text for the diagnosis.
        try {
          (void)json::parse(line);
        } catch (const json::exception& fault) {
          diagnose(std::string("a line that is not JSON: ") + fault.what());
        }
        out.push_back(error_line(nullptr, -32700, "Parse error"));
      } else {
        const bool is_object = message.is_object();
        // An id marks a request that is owed an answer, and an explicit null counts as one.
        // Anything else, including a message that is not an object, is handled as a notification:
        // failures are diagnosed but no error line is written.
        const bool has_id = is_object && message.contains("id");
        const json id = has_id ? message["id"] : json(nullptr);
        std::optional<std::string> method;
        if (is_object && message.contains("method") && message["method"].is_string()) method = message["method"];

        std::vector<std::pair<std::string, std::string>> headers;
        // Values come from the assistant's message, and a line break in one would start a new
        // header, so such a header is dropped while the message is still sent.
        const auto add = [&](std::string name, std::string value) {
          if (value.find_first_of("\r\n") == std::string::npos) headers.emplace_back(std::move(name), std::move(value));
        };
        const json::json_pointer meta_at("/params/_meta");
        const json* meta = message.contains(meta_at) ? &message[meta_at] : nullptr;
        // A message that states its own version is described by headers drawn from itself, and the
        // remembered version is not used. The tool name is added for tools/call alone.
        if (meta && meta->is_object() && meta->contains("io.modelcontextprotocol/protocolVersion") &&
            (*meta)["io.modelcontextprotocol/protocolVersion"].is_string()) {
          add("MCP-Protocol-Version", (*meta)["io.modelcontextprotocol/protocolVersion"]);
          if (method) add("Mcp-Method", *method);
          const json::json_pointer name_at("/params/name");
          if (method == "tools/call" && message.contains(name_at) && message[name_at].is_string()) {
            add("Mcp-Name", message[name_at]);
          }
        } else if (method != "initialize" && remembered_version) {
          // An initialize message never gets here, since it is what settles the version.
          add("MCP-Protocol-Version", *remembered_version);
        }

        auto result = post(config, line, headers);
        if (auto* gone = std::get_if<Unreachable>(&result)) {
          diagnose(door + ": " + gone->detail);
          if (has_id) {
            out.push_back(error_line(id, -32000, "Quillmere isn't running, or its AI assistant is off",
                                     json{{"detail", gone->detail}, {"url", door}}));
          }
        } else if (auto* broken = std::get_if<Broken>(&result)) {
          diagnose(door + ": " + broken->detail);
          if (has_id) {
            out.push_back(error_line(id, -32000, "Quillmere stopped answering before it replied",
                                     json{{"detail", broken->detail}, {"url", door}}));
          }
        } else {
          const Reply& reply = std::get<Reply>(result);
          const std::vector<json> messages = messages_of(reply);
          // Takes the first version found among the replies. If there is none, the earlier value
          // stays.
          if (method == "initialize") {
            const json::json_pointer version_at("/result/protocolVersion");
            for (const json& one : messages) {
              if (one.contains(version_at) && one[version_at].is_string()) {
                remembered_version = one[version_at].get<std::string>();
                break;
              }
            }
          }
          // 202 means accepted with no content to pass on, so no line is written.
          if (reply.status == 202) {
          } else if (!has_id) {
            if (reply.status < 200 || reply.status > 299) {
              diagnose("the door refused a notification: HTTP " + std::to_string(reply.status));
            }
          } else {
            // Passes on each JSON-RPC object in the order received, so an event stream may yield
            // several lines for one request. Other JSON, such as a plain error body, is held back
            // and may serve as the detail below.
            for (const json& one : messages) {
              if (one.is_object() && one.contains("jsonrpc")) out.push_back(one);
            }
            // A request must not go unanswered, so an error is made up from the status. With
            // status 403 and the body {"error":"off"} the message ends in (HTTP 403: off).
            if (out.empty()) {
              std::string detail = "no JSON-RPC reply";
              if (!messages.empty() && messages.front().is_object() && messages.front().contains("error") &&
                  messages.front()["error"].is_string()) {
                detail = messages.front()["error"];
              }
              const std::string status = std::to_string(reply.status);
              diagnose("HTTP " + status + " from the door: " + detail);
              out.push_back(error_line(id, -32000,
                                       "Quillmere's AI assistant could not answer (HTTP " + status + ": " + detail + ")"));
            }
          }
        }
      }
    }
    for (const json& one : out) {
      std::cout << compact(one) << '\n';
      // Flushed line by line, because the app may be waiting for this answer before it sends more.
      std::cout.flush();
      if (!std::cout) return std::string("standard output could not be written");
    }
    if (last) return std::nullopt;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Exit status 2 stands for a wrong command line; a failure while running gives 1.
  const auto fail = [](const std::string& message) {
    diagnose(message);
    const std::string text = std::string(usage) + "\n";
    (void)!::write(STDERR_FILENO, text.data(), text.size());
    return 2;
  };
  if (arguments.empty()) return fail("--url is required");
  // Looked for before anything is checked, so help wins even beside arguments that are wrong.
  for (const std::string& one : arguments) {
    if (one == "--help" || one == "-h") {
      std::cout << usage << '\n';
      return 0;
    }
  }
  std::optional<std::string> url;
  std::optional<std::string> token_file;
  // Arguments are read as pairs of name and value, so the word after a name is taken as its value
  // whatever it looks like. A repeated option keeps its last value.
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    const std::string& name = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (name == "--url") {
      if (!has_value) return fail("--url needs a value");
      url = arguments[i + 1];
    } else if (name == "--token-file") {
      if (!has_value) return fail("--token-file needs a value");
      token_file = arguments[i + 1];
    } else {
      return fail("unknown argument: " + name);
    }
  }
  if (!url) return fail("--url is required");
  auto checked = config_of(*url);
  if (auto* error = std::get_if<UsageError>(&checked)) return fail(error->message);
  if (token_file) diagnose("--token-file " + *token_file + " is accepted but not used yet");
  // Must come before the first read from standard input, as its effect after input or output is
  // not defined by the standard.
  std::ios::sync_with_stdio(false);
  if (const auto error = run(std::get<Config>(checked))) {
    diagnose(*error);
    return 1;
  }
  return 0;
}
