// The fragment of a song's text that the library index shows around a match, made here from the
// row's stored text and the places of the match, so that showing a hit never asks the index to find
// the phrase a second time.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qlm_search {

// Where the phrase begins in a row: its column, and its first trigram in that column.
struct PhrasePlace {
  int column = 0;
  int token = 0;
};

// What the index's snippet(table, -1, '', '', ellipsis, most) gives for a row of a trigram table:
// the window of `most` trigrams that holds the most of the phrase, in the column where that window
// scores best, preferring a window that starts a sentence, with the ellipsis where text is left out.
// `places` are every place of the phrase in the row, in column and then token order, and
// `phrase_tokens` the number of trigrams in the phrase. `sizes` are the columns' trigram counts as
// the index stored them; when a column's text does not give as many, there is no answer, since
// the text is not what the index holds.
[[nodiscard]] std::optional<std::string> trigram_snippet(std::span<const std::string_view> columns,
                                                         std::span<const int> sizes,
                                                         std::span<const PhrasePlace> places,
                                                         int phrase_tokens, int most,
                                                         std::string_view ellipsis);

}  // namespace qlm_search
