/*
 * Counts the verses of a passage or a whole export and asks the translation's own terms whether
 * that many may leave.
 */
#include "core/qlm-ffi/dispatch/live/scripture_terms.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_ffi {

bool releases(const qlm_search::BibleSet& shelf, std::string_view translation, std::uint32_t verses) {
  const qlm_search::Bible* bible = shelf.get(translation);
  return bible != nullptr && bible->translation().permits_export(verses).has_value();
}

std::uint32_t marked_verses(std::string_view words) {
  std::size_t markers = 0;
  for (auto open = words.find('['); open != std::string_view::npos; open = words.find('[', open + 1)) {
    // Only digits closed by a bracket count: "[16]" is a marker, while "[]", "[a]" and an unclosed
    // "[16" at the end are not.
    const std::size_t close = words.find_first_not_of("0123456789", open + 1);
    if (close != std::string_view::npos && close > open + 1 && words[close] == ']') ++markers;
  }
  return qlm_base::saturating_cast<std::uint32_t>(std::max<std::size_t>(markers, 1));
}

void VerseTally::add(const std::string& translation, std::uint64_t verses) {
  std::uint32_t& count = by_translation[translation];
  // Both steps stop at the largest value, since a count that wrapped round to a small one could
  // pass the terms.
  count = qlm_base::saturating_add(count, qlm_base::saturating_cast<std::uint32_t>(verses));
}

}  // namespace qlm_ffi
