#include "core/qlm-search/song_snippet.h"

#include <utility>
#include <vector>

namespace qlm_search {
namespace {

// The byte at which each character begins, and the text's length after the last. Trigram k of a
// text is characters k to k + 2, so it begins at starts[k] and ends at starts[k + 3].
std::vector<int> character_starts(std::string_view text) {
  std::vector<int> starts;
  starts.reserve(text.size() + 1);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) starts.push_back(static_cast<int>(at));
  }
  starts.push_back(static_cast<int>(text.size()));
  return starts;
}

int trigram_count(const std::vector<int>& starts) {
  const auto characters = static_cast<int>(starts.size()) - 1;
  return characters >= 3 ? characters - 2 : 0;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The trigrams that begin a sentence: the first, and every one that follows blanks after a full
// stop or a colon.
std::vector<int> sentence_starts(std::string_view text, const std::vector<int>& starts, int tokens) {
  std::vector<int> firsts;
  for (int token = 0; token < tokens; ++token) {
    if (token == 0) {
      firsts.push_back(0);
      continue;
    }
    int before = starts[static_cast<std::size_t>(token)] - 1;
    const int last_blank = before;
    while (before >= 0 && is_blank(text[static_cast<std::size_t>(before)])) --before;
    if (before >= 0 && before != last_blank &&
        (text[static_cast<std::size_t>(before)] == '.' || text[static_cast<std::size_t>(before)] == ':'))
      firsts.push_back(token);
  }
  return firsts;
}

struct Window {
  int score = 0;
  int start = 0;
};

// The score of the window of `most` trigrams from `from` in the column: a thousand for the phrase's
// first place in it and one for each further place. With `centred`, the window is moved so that
// its places sit in its middle, within the column.
Window score_window(std::span<const PhrasePlace> places, int column, int size, int from, int most,
                    int phrase_tokens, bool centred) {
  Window window{.start = from};
  int first = -1;
  int last = 0;
  const auto end = static_cast<long long>(from) + most;
  for (const PhrasePlace& place : places) {
    if (place.column != column || place.token < from || place.token >= end) continue;
    window.score += first < 0 ? 1000 : 1;
    if (first < 0) first = place.token;
    last = place.token + phrase_tokens;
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
  std::vector<std::vector<int>> starts(columns.size());
  for (std::size_t column = 0; column < columns.size(); ++column) {
    starts[column] = character_starts(columns[column]);
    if (trigram_count(starts[column]) != sizes[column]) return std::nullopt;
  }

  Window best;
  int best_column = 0;
  for (int column = 0; std::cmp_less(column, columns.size()); ++column) {
    const auto at = static_cast<std::size_t>(column);
    std::vector<int> firsts;
    bool tokenized = false;
    for (const PhrasePlace& place : places) {
      if (place.column != column) continue;
      if (!tokenized) {
        firsts = sentence_starts(columns[at], starts[at], sizes[at]);
        tokenized = true;
      }
      const Window centred = score_window(places, column, sizes[at], place.token, most, phrase_tokens, true);
      if (centred.score > best.score) {
        best = centred;
        best_column = column;
      }
      if (firsts.empty() || sizes[at] <= most) continue;
      std::size_t sentence = 0;
      while (sentence + 1 < firsts.size() && firsts[sentence + 1] <= place.token) ++sentence;
      if (firsts[sentence] >= place.token) continue;
      Window opening = score_window(places, column, sizes[at], firsts[sentence], most, phrase_tokens, false);
      opening.score += firsts[sentence] == 0 ? 120 : 100;
      if (opening.score > best.score) {
        best = opening;
        best_column = column;
      }
    }
  }

  const auto at = static_cast<std::size_t>(best_column);
  const std::string_view text = columns[at];
  const std::vector<int>& offsets = starts[at];
  const int size = sizes[at];
  if (best.start > 0 && best.start >= size) return std::nullopt;
  std::string snippet;
  if (best.start > 0) snippet += ellipsis;
  const auto from =
      static_cast<std::size_t>(best.start > 0 ? offsets[static_cast<std::size_t>(best.start)] : 0);
  const long long last = static_cast<long long>(best.start) + most - 1;
  if (last >= size - 1) {
    snippet += text.substr(from);
  } else {
    const auto to = static_cast<std::size_t>(offsets[static_cast<std::size_t>(last + 3)]);
    snippet += text.substr(from, to - from);
    snippet += ellipsis;
  }
  return snippet;
}

}  // namespace qlm_search
