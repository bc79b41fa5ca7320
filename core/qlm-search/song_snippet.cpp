#include "core/qlm-search/song_snippet.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qlm_search {
namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int trigram_count(std::string_view text) {
  long long characters = 0;
  for (const char byte : text) characters += is_continuation(byte) ? 0 : 1;
  return characters >= 3 ? static_cast<int>(characters - 2) : 0;
}

// The trigrams of a column that begin a sentence: the first, and every one that follows blanks
// after a full stop or a colon. Trigram k is characters k to k + 2 of the text.
std::vector<int> sentence_starts(std::string_view text, int tokens) {
  std::vector<int> firsts;
  if (tokens > 0) firsts.push_back(0);
  int character = -1;
  // The last byte before the current run of blanks, and whether such a run is under way.
  char before_blanks = 0;
  bool after_blank = false;
  for (const char byte : text) {
    if (is_continuation(byte)) {
      before_blanks = byte;
      after_blank = false;
      continue;
    }
    ++character;
    if (after_blank && (before_blanks == '.' || before_blanks == ':') && character < tokens)
      firsts.push_back(character);
    if (is_blank(byte)) {
      after_blank = true;
    } else {
      before_blanks = byte;
      after_blank = false;
    }
  }
  return firsts;
}

// The byte at which character `wanted` begins, or the text's length for the character after the last.
std::size_t byte_of(std::string_view text, long long wanted) {
  long long character = -1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!is_continuation(text[at]) && ++character == wanted) return at;
  }
  return text.size();
}

struct Window {
  int score = 0;
  int start = 0;
};

// The score of the window of `most` trigrams from `from` in a column, whose places are given in
// token order: a thousand for the phrase's first place in it and one for each further place. With
// `centred`, the window is moved so that its places sit in its middle, within the column.
Window score_window(std::span<const PhrasePlace> places, int size, int from, int most, int phrase_tokens,
                    bool centred) {
  Window window{.start = from};
  int first = -1;
  int last = 0;
  const auto end = static_cast<long long>(from) + most;
  for (auto place = std::ranges::lower_bound(places, from, {}, &PhrasePlace::token);
       place != places.end() && place->token < end; ++place) {
    window.score += first < 0 ? 1000 : 1;
    if (first < 0) first = place->token;
    last = place->token + phrase_tokens;
  }
  if (centred) {
    long long start = first - (most - (last - first)) / 2;
    if (start + most > size) start = size - most;
    if (start < 0) start = 0;
    window.start = static_cast<int>(start);
  }
  return window;
}

}  // namespace

std::optional<std::string> trigram_snippet(std::span<const std::string_view> columns,
                                           std::span<const int> sizes, std::span<const PhrasePlace> places,
                                           int phrase_tokens, int most, std::string_view ellipsis) {
  if (columns.empty() || sizes.size() != columns.size() || most <= 0) return std::nullopt;
  for (std::size_t column = 0; column < columns.size(); ++column) {
    if (trigram_count(columns[column]) != sizes[column]) return std::nullopt;
  }

  Window best;
  int best_column = 0;
  for (int column = 0; std::cmp_less(column, columns.size()); ++column) {
    const auto at = static_cast<std::size_t>(column);
    const int size = sizes[at];
    const auto in_column = std::ranges::equal_range(places, column, {}, &PhrasePlace::column);
    std::optional<std::vector<int>> firsts;
    for (const PhrasePlace& place : in_column) {
      const Window centred = score_window(in_column, size, place.token, most, phrase_tokens, true);
      if (centred.score > best.score) {
        best = centred;
        best_column = column;
      }
      if (size <= most) continue;
      if (!firsts) firsts = sentence_starts(columns[at], size);
      if (firsts->empty()) continue;
      std::size_t sentence = 0;
      while (sentence + 1 < firsts->size() && (*firsts)[sentence + 1] <= place.token) ++sentence;
      const int opening_at = (*firsts)[sentence];
      if (opening_at >= place.token) continue;
      Window opening = score_window(in_column, size, opening_at, most, phrase_tokens, false);
      opening.score += opening_at == 0 ? 120 : 100;
      if (opening.score > best.score) {
        best = opening;
        best_column = column;
      }
    }
  }

  const auto at = static_cast<std::size_t>(best_column);
  const std::string_view text = columns[at];
  const int size = sizes[at];
  if (best.start > 0 && best.start >= size) return std::nullopt;
  std::string snippet;
  if (best.start > 0) snippet += ellipsis;
  const std::size_t from = best.start > 0 ? byte_of(text, best.start) : 0;
  const long long last = static_cast<long long>(best.start) + most - 1;
  if (last >= size - 1) {
    snippet += text.substr(from);
  } else {
    // The window's last trigram ends where the character after its third begins.
    const std::size_t to = from + byte_of(text.substr(from), last + 3 - best.start);
    snippet += text.substr(from, to - from);
    snippet += ellipsis;
  }
  return snippet;
}

}  // namespace qlm_search
