/*
 * Pairs old playlist items with their places in an edited list by comparing sources. Equal items
 * at both ends are paired first, a longest common subsequence then pairs what kept its order in
 * between, and a last search picks up items that moved. A pair once made is not changed by a later
 * pass, and an entry still empty at the end means that the item is gone.
 */
#include "core/qlm-live/cue/item_matching.h"

#include <algorithm>
#include <cstddef>

namespace qlm_live::cue {
namespace {

using Items = std::span<const ResolvedItem>;
using Matches = std::vector<std::optional<std::uint32_t>>;

bool same_entry(const ResolvedItem& a, const ResolvedItem& b) { return a.source == b.source; }

Matches longest_common_subsequence(Items before, Items after) {
  // The longest run common to what follows each pair of places.
  std::vector lengths(before.size() + 1, std::vector<std::uint32_t>(after.size() + 1));
  // Runs backwards because a cell reads the row below and the cell to its right. The extra last
  // row and column stay 0, for an empty remainder.
  for (std::size_t from = before.size(); from-- > 0;) {
    for (std::size_t to = after.size(); to-- > 0;) {
      lengths[from][to] = same_entry(before[from], after[to])
                              ? lengths[from + 1][to + 1] + 1
                              : std::max(lengths[from + 1][to], lengths[from][to + 1]);
    }
  }

  Matches matches(before.size());
  // A tie skips the old item. From A B to B A, A is passed over and B takes 0; match_moved then
  // gives A 1.
  for (std::uint32_t from = 0, to = 0; from < before.size() && to < after.size();) {
    if (same_entry(before[from], after[to])) {
      matches[from++] = to++;
    } else if (lengths[from + 1][to] >= lengths[from][to + 1]) {
      ++from;
    } else {
      ++to;
    }
  }
  return matches;
}

void match_moved(Items before, Items after, Matches& matches) {
  for (std::size_t from = 0; from < before.size(); ++from) {
    for (std::uint32_t to = 0; !matches[from] && to < after.size(); ++to) {
      // An index that is already taken is refused, so two equal old items cannot both claim one
      // new item.
      if (same_entry(before[from], after[to]) && std::ranges::find(matches, to) == matches.end())
        matches[from] = to;
    }
  }
}

}  // namespace

Matches match_items(Items before, Items after) {
  // Most edits leave both ends alone, which keeps the quadratic search small.
  Matches matches(before.size());
  std::uint32_t head = 0;
  for (; head < std::min(before.size(), after.size()) && same_entry(before[head], after[head]); ++head) {
    matches[head] = head;
  }
  before = before.subspan(head);
  after = after.subspan(head);
  while (!before.empty() && !after.empty() && same_entry(before.back(), after.back())) {
    before = before.first(before.size() - 1);
    after = after.first(after.size() - 1);
    // Both spans have just shrunk, so their sizes are the offsets of the removed pair. With head
    // 2, and 3 old and 4 new items left, old 4 maps to new 5.
    matches[head + before.size()] = static_cast<std::uint32_t>(head + after.size());
  }

  Matches middle = longest_common_subsequence(before, after);
  match_moved(before, after, middle);
  for (std::size_t from = 0; from < middle.size(); ++from) {
    if (middle[from]) matches[head + from] = head + *middle[from];
  }
  return matches;
}

}  // namespace qlm_live::cue
