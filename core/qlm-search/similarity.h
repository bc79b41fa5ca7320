// How alike two words are. Pure; any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace qlm_search {

// From 0 (nothing in common) to 1 (equal), favouring a shared beginning.
[[nodiscard]] double jaro_winkler(std::u32string_view a, std::u32string_view b);

// The fewest insertions, deletions, substitutions and swaps of neighbours that turn one into the
// other. A swapped pair may be edited again, so "ca" is 2 from "abc".
[[nodiscard]] std::size_t damerau_levenshtein(std::u32string_view a, std::u32string_view b);

}  // namespace qlm_search
