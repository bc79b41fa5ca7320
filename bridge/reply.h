// The door's HTTP replies as the bridge reads them: the head, a chunked or sized body, and the
// JSON-RPC messages in it, whether plain JSON or an event stream. Plain C++ and nlohmann-json only,
// as the bridge links nothing of the application's.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmere_mcp {

struct Reply {
  unsigned status = 0;
  std::string content_type;
  std::string body;
};

// Decimal digits, with an optional leading '+', of at most 65535.
[[nodiscard]] std::optional<std::uint16_t> port_text(std::string_view text);

// One whole reply as read until the door closed, or why it is not one.
[[nodiscard]] std::variant<Reply, std::string> parse_reply(std::string_view raw);

// The JSON values a reply carries: its body, or each event's data when it is an event stream.
// Values that are not JSON are left out.
[[nodiscard]] std::vector<nlohmann::json> messages_of(const Reply& reply);

}  // namespace quillmere_mcp
