// Strict JSON whose 64-bit integers survive exactly. Pure; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace qlm_base {

// Objects keep their members in the order they were read or added.
using Json = nlohmann::ordered_json;

// Refuses comments, trailing text, repeated keys, bad UTF-8 and nesting deeper than 128, saying why.
[[nodiscard]] std::expected<Json, std::string> parse_json(std::string_view text);

[[nodiscard]] std::string to_json_text(const Json& value);
// Indented by two spaces.
[[nodiscard]] std::string to_pretty_json_text(const Json& value);

// The member of an object; null when it is absent or `object` is not an object.
[[nodiscard]] const Json& member(const Json& object, std::string_view key);

// The value when it is exactly of that type. An integer is never read from 1.0, "1" or a number
// outside its range.
[[nodiscard]] std::optional<std::uint64_t> as_u64(const Json& value);
[[nodiscard]] std::optional<std::int64_t> as_i64(const Json& value);

}  // namespace qlm_base
