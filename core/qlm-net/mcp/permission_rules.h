// The rules that decide what one decoded tool call needs beyond its tool's class: edits that take
// their class from the document they name, upserts that may only create, the operator's approval
// for what goes on screen, and the size of a live frame. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-proto/messages.h"

namespace qlm_net::mcp {

// The largest live frame an assistant sees without the full-size permission.
inline constexpr std::uint32_t small_frame_width = 640;
inline constexpr std::uint32_t small_frame_height = 360;

// Whether a grant byte grants a class; classes 0 and 8 are never granted by the byte itself.
[[nodiscard]] bool granted(std::uint8_t permissions, std::uint8_t klass);

// The class this particular request needs, given its tool's class.
[[nodiscard]] std::uint8_t permission_for(const pb::Request& request, std::uint8_t tool_class);

// Whether a tool's call waits for the operator's yes: what puts things on screen, except the reads.
[[nodiscard]] bool needs_approval(std::string_view tool);

// The id of the document an upsert would overwrite; none for a create or another request.
[[nodiscard]] std::optional<std::uint64_t> existing_upsert_id(const pb::Request& request);

// Fills in a live frame's missing width or height and answers the refusal of a size too large.
[[nodiscard]] std::optional<std::string> size_live_frame(pb::Request& request, bool full_size);

// The target code of an edit tool's document: playlist 0, song 1, show 2, passage 3, theme 4,
// transition 5, none 6.
[[nodiscard]] int target_code(const pb::Request& request);
[[nodiscard]] std::string by_target_refusal(std::string_view tool, int code);
[[nodiscard]] std::string create_only_refusal(std::string_view tool, std::uint64_t id);

}  // namespace qlm_net::mcp
