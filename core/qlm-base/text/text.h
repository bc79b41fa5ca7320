// Unicode-aware trimming, case, splitting and line endings over UTF-8. Pure; any thread.
// A returned view points into the text that was passed in.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_base {

// The Unicode properties White_Space, Alphabetic, Uppercase and Lowercase, and categories N and Cc.
[[nodiscard]] bool is_whitespace(char32_t character);
[[nodiscard]] bool is_alphabetic(char32_t character);
[[nodiscard]] bool is_numeric(char32_t character);
[[nodiscard]] bool is_alphanumeric(char32_t character);

[[nodiscard]] constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
[[nodiscard]] constexpr bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

[[nodiscard]] std::string_view trim(std::string_view text);
[[nodiscard]] std::string_view trim_start(std::string_view text);
[[nodiscard]] std::string_view trim_end(std::string_view text);
// Empty, or nothing but whitespace.
[[nodiscard]] bool is_blank(std::string_view text);

// Full case mappings that ignore the user's locale; the length may change.
[[nodiscard]] std::string to_lower(std::string_view text);
[[nodiscard]] std::string to_upper(std::string_view text);
[[nodiscard]] std::string to_ascii_lower(std::string_view text);
[[nodiscard]] std::string to_ascii_upper(std::string_view text);
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// Every piece between separators, empty ones included. The separator must not be empty.
[[nodiscard]] std::vector<std::string_view> split(std::string_view text, std::string_view separator);
// The non-empty runs between whitespace.
[[nodiscard]] std::vector<std::string_view> split_whitespace(std::string_view text);
// Trimmed, with each inner run of whitespace made one space.
[[nodiscard]] std::string collapse_whitespace(std::string_view text);
[[nodiscard]] std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

template <typename Texts>
[[nodiscard]] std::string join(Texts&& texts, std::string_view separator) {
  std::string joined;
  std::string_view before;
  for (const auto& text : texts) {
    joined.append(before).append(text);
    before = separator;
  }
  return joined;
}

// A line ends with "\r\n", "\n\r", "\n" or a lone "\r"; a two-character ending counts once.
// The size of the ending that starts at `offset`, or 0 when none does.
[[nodiscard]] std::size_t line_ending_at(std::string_view text, std::size_t offset);
// One more piece than there are endings, so "a\n" is {"a", ""} and "" is {""}.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

// The whole text as an integer; nothing for stray characters or a value that does not fit.
template <std::integral T>
[[nodiscard]] std::optional<T> parse_integer(std::string_view text, int base = 10) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace qlm_base
