// What two versions of a sequence have in common: the basis for carrying styles, levels and
// identities through an edit. Pure: any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qlm_domain {

// An item that is in both versions.
struct KeptItem {
  std::size_t old_index = 0;
  std::size_t new_index = 0;
};

// The kept items in order: the common prefix and suffix and, when comparing every pair between
// them takes at most `budget` comparisons, a longest common subsequence of the rest.
template <typename Old, typename New, typename Equal = std::equal_to<>>
std::vector<KeptItem> common_subsequence(const Old& before, const New& after, std::size_t budget,
                                         Equal equal = {}) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && equal(before[prefix], after[prefix])) ++prefix;
  std::size_t suffix = 0;
  while (prefix + suffix < shorter &&
         equal(before[before.size() - 1 - suffix], after[after.size() - 1 - suffix])) {
    ++suffix;
  }

  std::vector<KeptItem> kept;
  for (std::size_t i = 0; i < prefix; ++i) kept.push_back({i, i});

  const std::size_t rows = before.size() - prefix - suffix;
  const std::size_t columns = after.size() - prefix - suffix;
  if (rows != 0 && columns != 0 && rows <= budget / columns) {
    const auto same = [&](std::size_t i, std::size_t j) {
      return equal(before[prefix + i], after[prefix + j]);
    };
    // longest(i, j) is the length of the longest common subsequence from those positions on.
    std::vector<std::uint32_t> table((rows + 1) * (columns + 1));
    const auto longest = [&](std::size_t i, std::size_t j) -> auto& { return table[i * (columns + 1) + j]; };
    for (std::size_t i = rows; i-- > 0;) {
      for (std::size_t j = columns; j-- > 0;) {
        longest(i, j) =
            same(i, j) ? longest(i + 1, j + 1) + 1 : std::max(longest(i + 1, j), longest(i, j + 1));
      }
    }
    for (std::size_t i = 0, j = 0; i < rows && j < columns;) {
      if (same(i, j)) {
        kept.push_back({prefix + i++, prefix + j++});
      } else if (longest(i + 1, j) < longest(i, j + 1)) {
        ++j;
      } else {
        ++i;
      }
    }
  }

  for (std::size_t left = suffix; left > 0; --left)
    kept.push_back({before.size() - left, after.size() - left});
  return kept;
}

}  // namespace qlm_domain
