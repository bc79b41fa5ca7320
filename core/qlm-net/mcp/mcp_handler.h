// The assistant door's protocol: one JSON-RPC message of the Model Context Protocol in, one HTTP
// answer out. It screens the message, offers the tools the operator's grant allows, decodes a tool
// call into a `Request` and hands it to the command sink. Pure of I/O; any thread, several at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/qlm-proto/messages.h"

namespace qlm_net::mcp {

// The protocol versions this door speaks. The per-request version has no handshake: each request
// names the version, its method and its tool in headers. The other two open with `initialize`.
inline constexpr std::string_view per_request_version = "2026-07-28";
inline constexpr std::string_view latest_version = "2025-06-18";
inline constexpr std::string_view older_version = "2025-03-26";

// The headers of one POST that the protocol reads, each absent when the request had none.
struct ProtocolHeaders {
  std::optional<std::string> version;  // MCP-Protocol-Version
  std::optional<std::string> method;   // Mcp-Method
  std::optional<std::string> name;     // Mcp-Name
};

// The deepest nesting of arrays and objects a message may have.
inline constexpr int max_depth = 128;

// A picture of what an output shows, attached to a tool's answer.
struct Frame {
  std::string png;
  std::string label;  // "the audience output"
  std::uint64_t output = 0;
  std::uint64_t seq = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One command's answer, and the picture that comes with it: none, a picture, or why there is none.
struct Answer {
  pb::Response response;
  std::variant<std::monostate, Frame, std::string> frame;
};

// Whether the caller of one tool call still waits. The sink commits it just before it runs a
// command; the door abandons it when its time limit passes. Whichever comes first wins.
class CallGate {
 public:
  // True when the command may run: the gate was open and is now committed.
  [[nodiscard]] bool commit();
  // True when the caller is to be told "timeout": the gate was open, or already abandoned.
  [[nodiscard]] bool abandon();
  [[nodiscard]] bool abandoned() const;

 private:
  enum : int { open = 0, committed = 1, gone = 2 };
  std::atomic<int> state_{open};
};

// Where the door's tool calls meet the engine.
class CommandSink {
 public:
  virtual ~CommandSink() = default;
  // Runs the request, commits `gate` just before, and answers; a failure text when the call could
  // not be carried at all (the engine is closing). Blocks.
  [[nodiscard]] virtual std::expected<Answer, std::string> answer_within(const pb::Request& request,
                                                                         std::string_view arm,
                                                                         CallGate& gate) = 0;
};

// One tool call, for the log.
struct CallRecord {
  std::string arm;
  bool allowed = false;
  bool ok = false;
};

struct HttpOut {
  unsigned status = 200;
  std::string body;  // empty for a notification's 202
};

class McpHandler {
 public:
  McpHandler(std::shared_ptr<CommandSink> sink, std::uint8_t permissions,
             std::function<void(const CallRecord&)> recorder);

  // The grant in force from the next call on; a call under way keeps the one it began with.
  void set_permissions(std::uint8_t permissions);
  [[nodiscard]] std::uint8_t permissions() const;

  // Answers one message body, sent with those headers.
  [[nodiscard]] HttpOut handle(std::string_view body, CallGate& gate, const ProtocolHeaders& headers = {}) const;

  // Whether the message (when it is a tools/call) names a tool that may wait for the operator or
  // for the application's windows.
  [[nodiscard]] static bool may_wait_for_operator(std::string_view body);

 private:
  std::shared_ptr<CommandSink> sink_;
  std::atomic<std::uint8_t> permissions_;
  std::function<void(const CallRecord&)> recorder_;
};

// The width and height a PNG's header gives, or nothing when it is no PNG.
[[nodiscard]] std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(std::string_view bytes);

// The tools a grant offers, as the JSON array of "tools/list", written compactly.
[[nodiscard]] std::string tool_list_json(std::uint8_t permissions);
// "1.0.0-beta.3+tools." and the 64-bit FNV-1a of that list, in 16 lower-case hex digits.
[[nodiscard]] std::string server_version(std::uint8_t permissions);
// Whether the grant offers the tool named `name`.
[[nodiscard]] bool offered(std::uint8_t permissions, std::string_view name);

}  // namespace qlm_net::mcp
