/*
 * Answers a query by cutting it into tokens, fetching each distinct word's list of verses, and
 * intersecting the lists from the rarest word on. Verses that hold the query as a phrase are then
 * moved to the front by reading their text. An unknown word means no hits, while an index that
 * will not decode or names an absent verse throws.
 */
#include "core/qlm-search/verse_search.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/bible/postings.h"
#include "core/qlm-search/tokens.h"

namespace qlm_search {
namespace {

using qlm_domain::VerseKey;
using Keys = std::vector<VerseKey>;

struct Term {
  std::string word;
  IndexedWord row;
};

BibleError corrupt_index(std::string_view what, std::string_view under) {
  return {BibleError::Reason::CorruptIndex,
          fmt::format("the search index holds {} under {}", what, qlm_base::quote(under))};
}

// The distinct words, rarest first; none at all when the index lacks one of them.
std::vector<Term> look_up(const Bible& bible, const std::vector<std::string>& words) {
  std::vector<Term> terms;
  for (const std::string& word : words) {
    if (std::ranges::find(terms, word, &Term::word) != terms.end()) continue;
    auto row = bible.indexed_word(word);
    // No verse can hold all the words if one is in none, so the rows found so far are dropped.
    if (!row) return {};
    terms.push_back({word, *std::move(row)});
  }
  std::ranges::stable_sort(terms, {}, [](const Term& term) { return term.row.verses; });
  return terms;
}

Keys keys_of(const Term& term) {
  const auto values = decode_postings(term.row.postings);
  if (!values) throw corrupt_index(values.error(), term.word);
  Keys keys;
  keys.reserve(values->size());
  for (const std::uint32_t value : *values) {
    const auto key = VerseKey::from_u32(value);
    if (!key) throw corrupt_index(fmt::format("a key of {}", value), term.word);
    keys.push_back(*key);
  }
  return keys;
}

Keys verses_with_all(std::span<const Term> terms) {
  if (terms.empty()) return {};
  // Starting from the rarest word keeps the list short, as it can only shrink from here.
  Keys candidates = keys_of(terms.front());
  for (const Term& term : terms.subspan(1)) {
    // Later lists are then not decoded, so damage in them goes unreported.
    if (candidates.empty()) break;
    Keys shared;
    // Needs both lists in ascending key order, and keeps that order in the result.
    std::ranges::set_intersection(candidates, keys_of(term), std::back_inserter(shared));
    candidates = std::move(shared);
  }
  return candidates;
}

void put_phrase_hits_first(const Bible& bible, Keys& candidates, std::string_view query) {
  // The spaces at both ends make this match whole tokens: " self " is not found in " selfcontrol
  // ".
  const std::string phrase = tokens::token_line(query);
  std::unordered_map<std::uint32_t, bool> holds_phrase(candidates.size());
  bible.visit_verses(candidates, [&](std::uint32_t key, std::string_view text) {
    holds_phrase[key] = tokens::token_line(text).contains(phrase);
  });
  for (const VerseKey key : candidates) {
    // Tested before any use of operator[], which would add the missing key as false and hide that
    // the index names a verse the text lacks.
    if (holds_phrase.contains(key.value())) continue;
    throw corrupt_index(fmt::format("a key of {} with no verse", key.value()), qlm_base::trim(phrase));
  }
  // Stable, so each group stays in reading order.
  std::ranges::stable_partition(candidates, [&](VerseKey key) { return holds_phrase[key.value()]; });
}

}  // namespace

Keys search_words(const Bible& bible, std::string_view query) {
  const std::vector<std::string> words = tokens::tokenize(query);
  if (words.empty()) return {};
  if (!bible.has_index())
    throw BibleError(BibleError::Reason::NoIndex, "this translation has no search index");

  Keys hits = verses_with_all(look_up(bible, words));
  // With one token or one hit the order cannot change, so no verse text is read. Repeats count
  // here: "holy holy" is one term but still a phrase.
  if (words.size() > 1 && hits.size() > 1) put_phrase_hits_first(bible, hits, query);
  return hits;
}

ScriptureQuery resolve_query(const Bible& bible, std::string_view text,
                             std::string_view default_translation) {
  auto references = parse_reference(text, default_translation);
  if (references) return *std::move(references);
  // The refusal travels with the hits, even when there are none, so the caller can say why the
  // text was not a reference.
  return WordHits{search_words(bible, text), std::move(references.error())};
}

}  // namespace qlm_search
