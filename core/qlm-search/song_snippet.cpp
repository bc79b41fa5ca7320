#include "core/qlm-search/song_snippet.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace qlm_search {
namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::size_t word_bytes = sizeof(std::uint64_t);

// The continuation bytes of eight bytes of text, as the top bit of each: top bit set, the next clear.
std::uint64_t continuations_in(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, word_bytes);
  return word & ~(word << 1) & 0x8080808080808080u;
}

// How many characters the text holds, taken eight bytes at a time: every hit's whole text is
// counted, so this is the snippet's longest loop.
long long character_count(std::string_view text) {
  long long continuations = 0;
  std::size_t at = 0;
  for (; at + word_bytes <= text.size(); at += word_bytes)
    continuations += std::popcount(continuations_in(text.data() + at));
  for (; at < text.size(); ++at) continuations += is_continuation(text[at]) ? 1 : 0;
  return static_cast<long long>(text.size()) - continuations;
}

int trigram_count(std::string_view text) {
  const long long characters = character_count(text);
  return characters >= 3 ? static_cast<int>(characters - 2) : 0;
}

// The byte of the next full stop or colon from `from`, or the text's length.
std::size_t next_stop(std::string_view text, std::size_t from) {
  const auto find = [&](char wanted) {
    if (from >= text.size()) return text.size();
    const void* found = std::memchr(text.data() + from, wanted, text.size() - from);
    return found == nullptr ? text.size()
                            : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
  };
  return std::min(find('.'), find(':'));
}

// The trigrams of a column that begin a sentence: the first, and, after a full stop or a colon
// followed by blanks, every character from the second blank on up to the first one that is not
// blank. Trigram k is characters k to k + 2 of the text.
std::vector<int> sentence_starts(std::string_view text, int tokens) {
  std::vector<int> firsts;
  if (tokens <= 0) return firsts;
  firsts.push_back(0);
  // The character that begins at byte `counted_to`, counted up to there as the stops are met.
  std::size_t counted_to = 0;
  long long character = 0;
  const auto character_at = [&](std::size_t byte) {
    character += character_count(text.substr(counted_to, byte - counted_to));
    counted_to = byte;
    return character;
  };
  for (std::size_t stop = next_stop(text, 0); stop < text.size(); stop = next_stop(text, stop + 1)) {
    std::size_t end = stop + 1;
    while (end < text.size() && is_blank(text[end])) ++end;
    if (end == stop + 1) continue;
    // Blanks are single bytes, so the characters of the run follow one another byte by byte.
    const long long second_blank = character_at(stop + 2);
    const std::size_t last = end < text.size() && !is_continuation(text[end]) ? end : end - 1;
    for (std::size_t byte = stop + 2; byte <= last; ++byte) {
      const long long at = second_blank + static_cast<long long>(byte - (stop + 2));
      if (at >= tokens) return firsts;
      firsts.push_back(static_cast<int>(at));
    }
    stop = end - 1;
  }
  return firsts;
}

// The byte at which character `wanted` begins, or the text's length for the character after the last.
std::size_t byte_of(std::string_view text, long long wanted) {
  long long before = wanted;
  std::size_t at = 0;
  for (; at + word_bytes <= text.size(); at += word_bytes) {
    const long long starts =
        static_cast<long long>(word_bytes) - std::popcount(continuations_in(text.data() + at));
    if (starts > before) break;
    before -= starts;
  }
  for (; at < text.size(); ++at) {
    if (is_continuation(text[at])) continue;
    if (before == 0) return at;
    --before;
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
