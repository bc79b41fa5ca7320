// The forms that texts, numbers and paths take inside messages. Pure; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qlm_base {

// The text in double quotes. Quotes and backslashes are escaped, as are tabs, line breaks, NUL
// (\t, \n, \r, \0) and other characters that do not print (\u{7f}).
[[nodiscard]] std::string quote(std::string_view text);

// The shortest decimal that reads back as the same number, never with an exponent:
// "1", "0.1", "NaN", "inf".
[[nodiscard]] std::string shortest_float(float value);
[[nodiscard]] std::string shortest_float(double value);
// The same, but a whole number keeps its point: "1.0".
[[nodiscard]] std::string shortest_float_with_point(float value);
[[nodiscard]] std::string shortest_float_with_point(double value);

// A path as valid UTF-8.
[[nodiscard]] std::string display(const std::filesystem::path& path);

// Two lowercase digits a byte.
[[nodiscard]] std::string to_hex(std::span<const std::uint8_t> bytes);
// Sixteen lowercase digits, as ids are spelt in messages and file names.
[[nodiscard]] std::string to_hex16(std::uint64_t value);
// The bytes that an even number of hexadecimal digits spell.
[[nodiscard]] std::optional<std::string> from_hex(std::string_view digits);

}  // namespace qlm_base
