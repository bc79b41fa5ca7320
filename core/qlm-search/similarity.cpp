/*
 * Two measures of likeness between words, taken character by character in UTF-32. jaro_winkler()
 * raises the score of jaro() for a shared beginning; damerau_levenshtein() counts edits in a table
 * built up from the words' beginnings.
 */
#include "core/qlm-search/similarity.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/qlm-base/saturating.h"

namespace qlm_search {
namespace {

double jaro(std::u32string_view a, std::u32string_view b) {
  // How far apart two equal characters may stand and still match: 2 for words of six letters. The
  // inner max keeps the unsigned subtraction from wrapping for words of one character or none.
  const std::size_t window = std::max<std::size_t>(1, std::max(a.size(), b.size()) / 2) - 1;
  std::u32string matched_in_a;
  std::vector<bool> taken(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t k = qlm_base::saturating_sub(i, window); k < std::min(b.size(), i + window + 1); ++k) {
      if (taken[k] || b[k] != a[i]) continue;
      taken[k] = true;
      matched_in_a += a[i];
      break;
    }
  }
  // Empty words end here too, before the divisions below could divide by zero.
  if (matched_in_a.empty()) return 0;

  double transpositions = 0;
  auto partner = matched_in_a.begin();
  for (std::size_t k = 0; k < b.size(); ++k) {
    // The partner advances only on matched characters. "martha" and "marhta" differ at two places,
    // which makes one transposition.
    if (taken[k] && b[k] != *partner++) transpositions += 0.5;
  }
  const auto matches = static_cast<double>(matched_in_a.size());
  return (matches / static_cast<double>(a.size()) + matches / static_cast<double>(b.size()) +
          (matches - transpositions) / matches) /
         3;
}

}  // namespace

double jaro_winkler(std::u32string_view a, std::u32string_view b) {
  constexpr std::size_t longest_prefix = 4;
  constexpr double prefix_weight = 0.1;
  const double similarity = jaro(a, b);
  const auto prefix = std::ranges::mismatch(a, b.substr(0, longest_prefix)).in1 - a.begin();
  return similarity + static_cast<double>(prefix) * prefix_weight * (1 - similarity);
}

std::size_t damerau_levenshtein(std::u32string_view a, std::u32string_view b) {
  // distance[i][j] is that between the first i characters of a and the first j of b.
  std::vector distance(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) distance[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) distance[0][j] = j;

  std::map<char32_t, std::size_t> last_row_of;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t last_matching_column = 0;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = a[i - 1] == b[j - 1];
      std::size_t best =
          std::min({distance[i - 1][j - 1] + (same ? 0 : 1), distance[i][j - 1] + 1, distance[i - 1][j] + 1});
      const std::size_t k = last_row_of[b[j - 1]];
      const std::size_t l = last_matching_column;
      // Swaps a[k] with a[i], counted from 1, deleting what lies between them in a and inserting
      // what lies between in b. For "ca" and "abc", i = 2, j = 3 and k = l = 1 give 0 + 0 + 1 + 1
      // = 2.
      if (k > 0 && l > 0) best = std::min(best, distance[k - 1][l - 1] + (i - k - 1) + 1 + (j - l - 1));
      if (same) last_matching_column = j;
      distance[i][j] = best;
    }
    // Recorded only after the row is done, so k stays below i and the subtraction above cannot
    // wrap.
    last_row_of[a[i - 1]] = i;
  }
  return distance[a.size()][b.size()];
}

}  // namespace qlm_search
