/*
 * Turns what was typed for a book into the numbers of the books it fits. resolve() reduces the
 * text to the form the aliases are written in, then searches two alias indexes, built on its first
 * call from canon() and deuterocanon(). The prefix and similarity searches see the canon alone.
 */
#include "core/qlm-search/reference/books.h"

#include <algorithm>
#include <map>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-search/similarity.h"

namespace qlm_search::books {
namespace {

constexpr double near_miss = 0.85;

using AliasIndex = std::map<std::string_view, std::uint8_t, std::less<>>;

AliasIndex index_of(std::span<const Book> books) {
  AliasIndex index;
  for (const Book& book : books) {
    // Keys are views into the table's alias text, which must outlive the index. An alias listed
    // for two books goes to the later.
    for (const std::string_view alias : qlm_base::split(book.aliases, " ")) index[alias] = book.number;
  }
  return index;
}

// A lone "i" needs a space after it, so that Isaiah keeps his initial.
std::size_t roman_numeral_at_start(std::string_view name) {
  if (name.size() > 3 && name.starts_with("iii")) return 3;
  if (name.size() > 2 && name.starts_with("ii")) return 2;
  const bool spaced = name.size() > 1 && qlm_base::is_whitespace(qlm_base::code_point_at(name, 1).value);
  return name.starts_with('i') && spaced ? 1 : 0;
}

BookMatch by_prefix(const AliasIndex& index, std::string_view name) {
  BookMatch found;
  // The map is sorted, so aliases that share the prefix stand together and the first that lacks it
  // ends the search.
  for (auto entry = index.lower_bound(name); entry != index.end() && entry->first.starts_with(name);
       ++entry) {
    found.push_back(entry->second);
  }
  // Several aliases of one book may fit; without this, that book alone would look ambiguous to the
  // caller.
  std::ranges::sort(found);
  found.erase(std::ranges::unique(found).begin(), found.end());
  return found;
}

BookMatch by_similarity(std::string_view name) {
  const std::u32string typed = qlm_base::to_utf32(name);
  BookMatch found;
  for (const Book& book : canon()) {
    const std::string_view full_name = book.aliases.substr(0, book.aliases.find(' '));
    if (jaro_winkler(typed, qlm_base::to_utf32(full_name)) >= near_miss) found.push_back(book.number);
  }
  return found;
}

}  // namespace

std::string normalise(std::string_view typed) {
  const std::string lower = qlm_base::to_ascii_lower(qlm_base::trim(typed));
  const std::size_t numeral = roman_numeral_at_start(lower);
  // "II Kings" starts as "2" here and ends as "2kings".
  std::string name = numeral > 0 ? std::to_string(numeral) : "";
  for (const auto character : qlm_base::CodePoints(std::string_view(lower).substr(numeral))) {
    if (character.value == U'.' || qlm_base::is_whitespace(character.value)) continue;
    qlm_base::append_utf8(name, character.value);
  }
  return name;
}

BookMatch resolve(std::string_view typed) {
  static const AliasIndex canon_index = index_of(canon());
  static const AliasIndex deuterocanon_index = index_of(deuterocanon());

  const std::string name = normalise(typed);
  if (name.empty()) return {};
  for (const AliasIndex* index : {&canon_index, &deuterocanon_index}) {
    // Returning here keeps an alias that also begins others from matching several books.
    if (const auto exact = index->find(name); exact != index->end()) return {exact->second};
  }
  const BookMatch begun = by_prefix(canon_index, name);
  return begun.empty() ? by_similarity(name) : begun;
}

}  // namespace qlm_search::books
