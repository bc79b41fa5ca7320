// The hand-written description of each tool an assistant can be offered, by exact name. A fixed
// table; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qlm_net::codec::descriptions {

struct Entry {
  std::string_view name;
  std::string_view text;
};

// The sentence added to the description of a tool whose answer carries a picture of the audience.
inline constexpr std::string_view frame_sentence =
    "Its answer carries a 640x360 picture of the audience output once the change has finished.";

// Sorted by name in byte order.
[[nodiscard]] std::span<const Entry> table();

[[nodiscard]] std::optional<std::string_view> description_of(std::string_view name);
// The description shown for the tool: its text, with the frame sentence when its answer has one.
[[nodiscard]] std::optional<std::string> tool_description(std::string_view name);

}  // namespace qlm_net::codec::descriptions
