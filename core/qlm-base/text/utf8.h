// UTF-8 decoding and cleaning, and the UTF-16 offsets that cross the wire. Pure; any thread.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>

namespace qlm_base {

inline constexpr char32_t replacement_character = U'\uFFFD';

// One character of a text and the bytes that spell it.
struct CodePoint {
  char32_t value = 0;
  std::size_t offset = 0;
  std::size_t size = 0;

  [[nodiscard]] std::size_t end() const { return offset + size; }
};

// The character that starts at `offset` (inside the text). A malformed sequence reads as U+FFFD.
[[nodiscard]] CodePoint code_point_at(std::string_view text, std::size_t offset);
// The character that ends at `offset` (above zero).
[[nodiscard]] CodePoint code_point_before(std::string_view text, std::size_t offset);

// A view of a text's characters: `for (const CodePoint c : CodePoints(text))`.
class CodePoints : public std::ranges::view_interface<CodePoints> {
 public:
  class Iterator {
   public:
    using value_type = CodePoint;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(std::string_view text) : text_(text) { read(0); }

    CodePoint operator*() const { return current_; }
    Iterator& operator++() {
      read(current_.end());
      return *this;
    }
    Iterator operator++(int) {
      const Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return current_.offset == other.current_.offset; }
    bool operator==(std::default_sentinel_t) const { return current_.offset >= text_.size(); }

   private:
    void read(std::size_t offset) {
      current_ = offset < text_.size() ? code_point_at(text_, offset) : CodePoint{0, offset, 0};
    }

    std::string_view text_;
    CodePoint current_;
  };

  explicit CodePoints(std::string_view text) : text_(text) {}

  [[nodiscard]] Iterator begin() const { return Iterator(text_); }
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }

 private:
  std::string_view text_;
};

void append_utf8(std::string& text, char32_t character);
[[nodiscard]] std::string to_utf8(std::u32string_view characters);
[[nodiscard]] std::u32string to_utf32(std::string_view text);
[[nodiscard]] std::u16string to_utf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string from_utf16(std::u16string_view units);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// The bytes as valid UTF-8: each malformed sequence becomes U+FFFD.
[[nodiscard]] std::string clean_utf8(std::string_view bytes);

[[nodiscard]] std::size_t count_characters(std::string_view text);
// The first `count` characters, or the whole text when it has fewer.
[[nodiscard]] std::string_view first_characters(std::string_view text, std::size_t count);
[[nodiscard]] bool is_character_boundary(std::string_view text, std::size_t byte_offset);
// The longest prefix of whole characters that fits in `max_bytes`.
[[nodiscard]] std::string_view truncate_utf8(std::string_view text, std::size_t max_bytes);

[[nodiscard]] constexpr std::size_t utf16_length(char32_t character) { return character > 0xFFFF ? 2 : 1; }
[[nodiscard]] std::size_t utf16_length(std::string_view text);
// The UTF-16 offset of a byte offset, which is clamped to the text.
[[nodiscard]] std::size_t utf16_offset_of(std::string_view text, std::size_t byte_offset);
// The byte offset of a UTF-16 offset; nothing when it is past the end or splits a surrogate pair.
[[nodiscard]] std::optional<std::size_t> exact_byte_offset_of(std::string_view text,
                                                              std::size_t utf16_offset);
// The same, but clamped to the end, and moved back to the start of a split pair.
[[nodiscard]] std::size_t byte_offset_of(std::string_view text, std::size_t utf16_offset);

}  // namespace qlm_base
