/*
 * Decodes, encodes and measures UTF-8 with ICU's macros, and translates between byte and UTF-16
 * offsets. Forward walks go through `CodePoints`, which calls `code_point_at` for each step, so
 * conversion, counting and offsets agree on where a malformed sequence ends and that it counts as
 * one U+FFFD. `append_utf8` is the encoder that the functions producing UTF-8 from characters or
 * units share. Nothing is kept between calls.
 */
#include "core/qlm-base/text/utf8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace qlm_base {
namespace {

constexpr std::string_view encoded_replacement = "\xEF\xBF\xBD";

// Decoding gives U+FFFD both for bad bytes and for a real U+FFFD in the text; only the bytes
// behind it tell them apart.
bool is_malformed(std::string_view text, const CodePoint& character) {
  return character.value == replacement_character &&
         text.substr(character.offset, character.size) != encoded_replacement;
}

}  // namespace

CodePoint code_point_at(std::string_view text, std::size_t offset) {
  // ICU counts in 32 bits, so it is shown one character's worth of bytes at a time.
  const std::string_view window = text.substr(offset, U8_MAX_LENGTH);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(window.data());
  const auto length = static_cast<std::int32_t>(window.size());
  std::int32_t size = 0;
  UChar32 value = 0;
  // Moves `size` past the character, so from 0 it ends as the byte count. Bad input still takes at
  // least one byte, which keeps iteration moving.
  U8_NEXT_OR_FFFD(bytes, size, length, value);
  return {static_cast<char32_t>(value), offset, static_cast<std::size_t>(size)};
}

CodePoint code_point_before(std::string_view text, std::size_t offset) {
  // The smaller of the two is subtracted so that an offset near the start cannot wrap below zero.
  const std::size_t window_start = offset - std::min<std::size_t>(offset, U8_MAX_LENGTH);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + window_start);
  auto position = static_cast<std::int32_t>(offset - window_start);
  UChar32 value = 0;
  U8_PREV_OR_FFFD(bytes, 0, position, value);
  // `position` has moved back to the character's start within the window. For "aé" and offset 3 it
  // goes from 3 to 1, which gives start 1 and size 2.
  const std::size_t start = window_start + static_cast<std::size_t>(position);
  return {static_cast<char32_t>(value), start, offset - start};
}

void append_utf8(std::string& text, char32_t character) {
  // Must come before the macro, which checks nothing: surrogates and values above U+10FFFF have no
  // valid UTF-8 form.
  if (character > 0x10FFFF || U_IS_SURROGATE(character)) character = replacement_character;
  std::uint8_t bytes[U8_MAX_LENGTH];
  std::size_t size = 0;
  U8_APPEND_UNSAFE(bytes, size, character);
  text.append(reinterpret_cast<const char*>(bytes), size);
}

std::string to_utf8(std::u32string_view characters) {
  std::string text;
  text.reserve(characters.size());
  for (const char32_t character : characters) append_utf8(text, character);
  return text;
}

std::u32string to_utf32(std::string_view text) {
  std::u32string characters;
  // Enough for any input, since each character takes at least one byte.
  characters.reserve(text.size());
  for (const CodePoint character : CodePoints(text)) characters.push_back(character.value);
  return characters;
}

std::u16string to_utf16(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (const CodePoint character : CodePoints(text)) {
    if (utf16_length(character.value) == 1) {
      units.push_back(static_cast<char16_t>(character.value));
    } else {
      // Characters above U+FFFF need a surrogate pair: U+1F600 becomes D83D DE00.
      units.push_back(U16_LEAD(character.value));
      units.push_back(U16_TRAIL(character.value));
    }
  }
  return units;
}

std::string from_utf16(std::u16string_view units) {
  std::string text;
  text.reserve(units.size());
  // No step here, because `U16_NEXT` moves `position` on by one unit, or by two for a pair.
  for (std::size_t position = 0; position < units.size();) {
    UChar32 value = 0;
    U16_NEXT(units.data(), position, units.size(), value);
    // An unpaired surrogate arrives as its own value, and `append_utf8` replaces it.
    append_utf8(text, static_cast<char32_t>(value));
  }
  return text;
}

bool is_valid_utf8(std::string_view bytes) {
  return std::ranges::none_of(CodePoints(bytes),
                              [bytes](const CodePoint character) { return is_malformed(bytes, character); });
}

std::string clean_utf8(std::string_view bytes) {
  // Most texts, file names above all, are plain ASCII and so already clean.
  if (std::ranges::all_of(bytes, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
    return std::string(bytes);
  std::string text;
  text.reserve(bytes.size());
  // Valid characters are encoded back to the same bytes. A single bad byte becomes three, so the
  // text may outgrow the reserved size.
  for (const CodePoint character : CodePoints(bytes)) append_utf8(text, character.value);
  return text;
}

std::size_t count_characters(std::string_view text) {
  // Walks the whole text, so the cost grows with its length.
  return static_cast<std::size_t>(std::ranges::distance(CodePoints(text)));
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  for (const CodePoint character : CodePoints(text)) {
    // The test comes before the decrement, so it holds at the first character beyond the count.
    // For "aéb" and 2 that is "b" at offset 3, and the three bytes before it are returned.
    if (count-- == 0) return text.substr(0, character.offset);
  }
  return text;
}

bool is_character_boundary(std::string_view text, std::size_t byte_offset) {
  // The end of the text is a boundary; anything beyond it is not.
  if (byte_offset >= text.size()) return byte_offset == text.size();
  return !U8_IS_TRAIL(text[byte_offset]);
}

std::string_view truncate_utf8(std::string_view text, std::size_t max_bytes) {
  // Backs up from the limit while it falls on a trail byte: "aé" cut to 2 bytes becomes "a".
  std::size_t size = std::min(max_bytes, text.size());
  while (size > 0 && !is_character_boundary(text, size)) --size;
  return text.substr(0, size);
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (const CodePoint character : CodePoints(text)) units += utf16_length(character.value);
  return units;
}

std::size_t utf16_offset_of(std::string_view text, std::size_t byte_offset) {
  // An offset inside a character counts as that character's start, because the truncation drops
  // the partial character.
  return utf16_length(truncate_utf8(text, byte_offset));
}

std::optional<std::size_t> exact_byte_offset_of(std::string_view text, std::size_t utf16_offset) {
  const std::size_t byte_offset = byte_offset_of(text, utf16_offset);
  // The round trip exposes any adjustment. For U+1F600 alone, offset 1 is moved back to byte 0,
  // which maps to 0 and not 1; an offset past the end comes back as the smaller total.
  if (utf16_offset_of(text, byte_offset) != utf16_offset) return std::nullopt;
  return byte_offset;
}

std::size_t byte_offset_of(std::string_view text, std::size_t utf16_offset) {
  std::size_t units = 0;
  for (const CodePoint character : CodePoints(text)) {
    units += utf16_length(character.value);
    // `units` already includes this character, so the first time it exceeds the target, the target
    // lies at or inside it. In "a😀b", offset 2 splits the pair: 1 + 2 = 3 exceeds 2, and byte 1 is
    // returned.
    if (units > utf16_offset) return character.offset;
  }
  return text.size();
}

}  // namespace qlm_base
