/*
 * Classifies characters, changes case, and trims and splits UTF-8 text. Character properties come
 * from ICU, one code point at a time, while case changes take a bytewise path for pure ASCII and
 * go to ICU otherwise. Trimming and splitting cut views out of the input without copying;
 * `collapse_whitespace` and `replace_all` join such pieces into a new string. Nothing is kept
 * between calls.
 */
#include "core/qlm-base/text/text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cassert>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_base {
namespace {

UChar32 icu_character(char32_t character) { return static_cast<UChar32>(character); }

// Bytes of multi-byte characters lie outside A to Z, so they pass through unchanged and the text
// stays as valid as it was.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_ascii(std::string_view text) {
  // The byte is taken as unsigned because a signed char would be negative from 0x80 up and pass
  // the test.
  return std::ranges::all_of(text, [](unsigned char byte) { return byte < 0x80; });
}

std::string map_bytes(std::string_view text, char (*map)(char)) {
  std::string mapped(text);
  std::ranges::transform(mapped, mapped.begin(), map);
  return mapped;
}

using CaseMapping = void (*)(const char* locale, std::uint32_t options, icu::StringPiece, icu::ByteSink&,
                             icu::Edits*, UErrorCode&);

std::string map_case(std::string_view text, CaseMapping mapping) {
  constexpr const char* root_locale = "";
  std::string mapped;
  // The sink appends to `mapped`, so the result may outgrow the input: "İ" has two bytes, its
  // lowercase form three.
  icu::StringByteSink<std::string> sink(&mapped);
  // ICU does nothing when it is handed a status that already holds a failure, so it must start at
  // zero.
  UErrorCode status = U_ZERO_ERROR;
  mapping(root_locale, 0, {text.data(), saturating_cast<std::int32_t>(text.size())}, sink, nullptr, status);
  // When ICU fails, the text comes back unchanged, and not as a partial result.
  return U_SUCCESS(status) ? mapped : std::string(text);
}

}  // namespace

bool is_whitespace(char32_t character) { return u_isUWhiteSpace(icu_character(character)); }
bool is_alphabetic(char32_t character) { return u_isUAlphabetic(icu_character(character)); }

// Turns the character's category into one bit and tests it against all the number categories, so
// "½" and "Ⅷ" count as well as digits.
bool is_numeric(char32_t character) { return (U_GET_GC_MASK(icu_character(character)) & U_GC_N_MASK) != 0; }

bool is_alphanumeric(char32_t character) { return is_alphabetic(character) || is_numeric(character); }

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string_view trim_start(std::string_view text) {
  for (const CodePoint character : CodePoints(text)) {
    if (!is_whitespace(character.value)) return text.substr(character.offset);
  }
  // Nothing but whitespace: the empty view still points at the end of the text.
  return text.substr(text.size());
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    // Decodes backwards, since whitespace may take several bytes; U+3000 takes three. The loop
    // condition keeps the offset above zero, as the call requires.
    const CodePoint last = code_point_before(text, text.size());
    if (!is_whitespace(last.value)) break;
    text.remove_suffix(last.size);
  }
  return text;
}

bool is_blank(std::string_view text) { return trim_start(text).empty(); }

std::string to_lower(std::string_view text) {
  return is_ascii(text) ? to_ascii_lower(text) : map_case(text, &icu::CaseMap::utf8ToLower);
}

std::string to_upper(std::string_view text) {
  return is_ascii(text) ? to_ascii_upper(text) : map_case(text, &icu::CaseMap::utf8ToUpper);
}

std::string to_ascii_lower(std::string_view text) { return map_bytes(text, ascii_lower); }
std::string to_ascii_upper(std::string_view text) { return map_bytes(text, ascii_upper); }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Compares bytes through the mapping without building strings. Non-ASCII letters must match
  // exactly, so "É" differs from "é".
  return std::ranges::equal(a, b, {}, ascii_lower, ascii_lower);
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  // An empty separator would be found at 0 and remove nothing, so the loop would not end.
  assert(!separator.empty());
  std::vector<std::string_view> pieces;
  for (auto at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  // The rest after the last separator is a piece too, even when empty: "a,," gives "a", "" and "".
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (const CodePoint character : CodePoints(text)) {
    if (!is_whitespace(character.value)) continue;
    // Whitespace right after whitespace has its offset equal to `start`, so no empty word is
    // added. In "a  b" the second space is skipped this way.
    if (character.offset > start) words.push_back(text.substr(start, character.offset - start));
    start = character.end();
  }
  // The last word has no whitespace after it to close it inside the loop.
  if (start < text.size()) words.push_back(text.substr(start));
  return words;
}

std::string collapse_whitespace(std::string_view text) { return join(split_whitespace(text), " "); }

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  // Inserted text is not searched again, and matches do not overlap: replacing "aa" by "b" in
  // "aaa" gives "ba". `from` must not be empty, as `split` requires.
  return join(split(text, from), to);
}

std::size_t line_ending_at(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return 0;
  const std::string_view rest = text.substr(offset);
  // Pairs are tested first, or "\r\n" would count as two endings. "\n\n" is no pair and so ends
  // two lines.
  if (rest.starts_with("\r\n") || rest.starts_with("\n\r")) return 2;
  return rest.front() == '\n' || rest.front() == '\r' ? 1 : 0;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  constexpr std::string_view breaks = "\r\n";
  std::vector<std::string_view> lines;
  for (auto at = text.find_first_of(breaks); at != std::string_view::npos; at = text.find_first_of(breaks)) {
    lines.push_back(text.substr(0, at));
    // The search stopped on a break character, so the ending is at least one byte long and the
    // loop advances.
    text.remove_prefix(at + line_ending_at(text, at));
  }
  lines.push_back(text);
  return lines;
}

}  // namespace qlm_base
