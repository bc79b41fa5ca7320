#include "core/qlm-search/tokens.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_search::tokens {
namespace {

constexpr std::string_view joiners = "-'";

// Lower case, with plain apostrophes and hyphens, and a space for whatever separates words.
std::string words_only(std::string_view text) {
  std::string words;
  words.reserve(text.size());
  bool beyond_ascii = false;
  for (std::size_t at = 0; at < text.size();) {
    const char byte = text[at];
    if (static_cast<unsigned char>(byte) < 0x80) {
      if (qlm_base::is_ascii_letter(byte))
        words += static_cast<char>(byte | ('a' - 'A'));
      else
        words += qlm_base::is_ascii_digit(byte) || byte == '-' || byte == '\'' ? byte : ' ';
      ++at;
      continue;
    }
    const qlm_base::CodePoint character = qlm_base::code_point_at(text, at);
    if (qlm_base::is_alphanumeric(character.value)) {
      words += text.substr(at, character.size);
      beyond_ascii = true;
    } else {
      words += character.value == U'’' ? '\'' : character.value == U'–' ? '-' : ' ';
    }
    at = character.end();
  }
  return beyond_ascii ? qlm_base::to_lower(words) : words;
}

void append_token(std::string& line, std::string_view token) { line.append(token).push_back(' '); }

void expand_hyphens(std::string& line, std::string_view word) {
  if (!word.contains('-')) return append_token(line, word);
  const bool is_dash = word.contains("--");
  if (!is_dash) append_token(line, qlm_base::replace_all(word, "-", ""));
  for (const std::string_view piece : qlm_base::split(word, "-")) {
    if (!is_dash || !piece.empty()) append_token(line, piece);
  }
}

void append_word(std::string& line, std::string_view word) {
  const std::size_t first = word.find_first_not_of(joiners);
  if (first == std::string_view::npos) return;
  word = word.substr(first, word.find_last_not_of(joiners) - first + 1);

  const std::size_t apostrophe = word.find('\'');
  expand_hyphens(line, word.substr(0, apostrophe));
  if (apostrophe != std::string_view::npos) expand_hyphens(line, qlm_base::replace_all(word, "'", ""));
}

// What a byte is to the plain tokeniser below: part of a word, as which lower-case letter or digit;
// a separator; or a byte it leaves to the general one.
constexpr char separator = ' ';
constexpr char not_plain = 0;

constexpr std::array<char, 256> plain_bytes = [] {
  std::array<char, 256> bytes{};
  for (int byte = 0; byte < 0x80; ++byte) {
    const auto c = static_cast<char>(byte);
    if (qlm_base::is_ascii_letter(c)) {
      bytes[byte] = static_cast<char>(c | ('a' - 'A'));
    } else if (qlm_base::is_ascii_digit(c)) {
      bytes[byte] = c;
    } else {
      bytes[byte] = c == '-' || c == '\'' || c == '\0' ? not_plain : separator;
    }
  }
  return bytes;
}();

// token_line of ASCII without hyphens or apostrophes, as most verses are, where each word is a
// token as it stands: one step over the text. Nothing for any other text.
std::optional<std::string> plain_token_line(std::string_view text) {
  // Each byte gives at most one, and the line has a space at either end.
  std::string line(text.size() + 2, separator);
  std::size_t end = 1;
  for (const char c : text) {
    const char plain = plain_bytes[static_cast<unsigned char>(c)];
    if (plain == not_plain) return std::nullopt;
    // A separator is kept only after a word.
    if (plain != separator || line[end - 1] != separator) line[end++] = plain;
  }
  if (line[end - 1] != separator) ++end;
  line.resize(end);
  return line;
}

}  // namespace

std::string token_line(std::string_view text) {
  if (auto plain = plain_token_line(text)) return *std::move(plain);
  const std::string words = words_only(text);
  std::string line = " ";
  line.reserve(words.size() + 2);
  for (auto start = words.begin(); start < words.end();) {
    const auto end = std::find(start, words.end(), ' ');
    append_word(line, {start, end});
    start = end == words.end() ? end : end + 1;
  }
  return line;
}

std::vector<std::string> tokenize(std::string_view text) {
  const std::string line = token_line(text);
  const auto pieces = qlm_base::split(line, " ");
  return {pieces.begin() + 1, pieces.end() - 1};
}

}  // namespace qlm_search::tokens
