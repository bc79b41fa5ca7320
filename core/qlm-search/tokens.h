// Cuts verses and queries into search words by the same rules, so that "self control" finds
// "self-control" and "gods" finds "God's". Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qlm_search::tokens {

// In order, repeats kept.
[[nodiscard]] std::vector<std::string> tokenize(std::string_view text);

// The same tokens, each between spaces (" for god so "): one line holds another exactly when the
// second's tokens are a consecutive run of the first's.
[[nodiscard]] std::string token_line(std::string_view text);

}  // namespace qlm_search::tokens
