// Spelling correction for the song search, and the word rules that it shares with the lexicon
// that the store writes. Every lexicon word is filed under each string left by deleting a
// character or two, so a misspelling finds its neighbours by exact lookups of its own deletions.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace qlm_base::sqlite {
class Connection;
}

namespace qlm_search {

using WordSet = std::set<std::string>;

// The distinct lower-case words of three characters or more.
[[nodiscard]] WordSet words_of(std::string_view text);

// How many characters are deleted from a word of this length, and how far its correction may be.
[[nodiscard]] constexpr std::size_t deletion_depth(std::size_t characters) { return characters <= 4 ? 1 : 2; }
// The word, and every non-empty string left by deleting up to `depth` of its characters.
[[nodiscard]] WordSet deletion_keys(std::string_view word, std::size_t depth);
// The keys of a word at the depth of its own length.
[[nodiscard]] WordSet keys_for(std::string_view word);

// The text with each unknown word replaced by its nearest known one; nothing when no word changed.
// Runs on the caller's connection to the library index.
[[nodiscard]] std::optional<std::string> correct_query(qlm_base::sqlite::Connection& index,
                                                       std::string_view text);

}  // namespace qlm_search
