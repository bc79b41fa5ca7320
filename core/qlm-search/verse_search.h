// The scripture search box: a reference when the text reads as one, else a search for its words.
// Runs on the caller's thread, which must hold the Bible. Failures are BibleErrors.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-search/reference/reference.h"

namespace qlm_search {

class Bible;

// Every verse that holds all the query's words: those that hold them as a phrase first, and each
// group in reading order.
[[nodiscard]] std::vector<qlm_domain::VerseKey> search_words(const Bible& bible, std::string_view query);

struct WordHits {
  std::vector<qlm_domain::VerseKey> hits;
  // Why the text was not taken for a reference.
  RefError not_reference;
};

using ScriptureQuery = std::variant<References, WordHits>;

[[nodiscard]] ScriptureQuery resolve_query(const Bible& bible, std::string_view text,
                                           std::string_view default_translation);

}  // namespace qlm_search
