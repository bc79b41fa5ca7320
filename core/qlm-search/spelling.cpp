/*
 * Corrects misspelt words against a lexicon held in SQLite. Words are matched through deletion
 * keys, the spellings left when a few characters are dropped: candidates() fetches lexicon words
 * that share a key with the typed one, and correct_term() picks the nearest by edit distance. This
 * relies on lexicon_deletions being filed under keys made by the same rule as keys_for().
 * correct_query() applies it word by word and keeps the text in between.
 */
#include "core/qlm-search/spelling.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "core/qlm-base/sqlite/connection.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-search/similarity.h"

namespace qlm_search {
namespace {

using qlm_base::count_characters;
using qlm_base::sqlite::Connection;

constexpr std::size_t shortest_word = 3;
// Deletions grow with the square of a word's length. A longer run is no word of any language, and
// is filed under itself alone.
constexpr std::size_t longest_correctable_word = 48;

// Cuts the whole text into runs that are alternately words and what lies between them.
template <typename Visit>
void for_each_run(std::string_view text, Visit visit) {
  // The first run counts as lying between words, so it is empty when the text begins with a word.
  std::size_t start = 0;
  bool in_word = false;
  for (const auto character : qlm_base::CodePoints(text)) {
    if (qlm_base::is_alphanumeric(character.value) == in_word) continue;
    visit(text.substr(start, character.offset - start), in_word);
    start = character.offset;
    in_word = !in_word;
  }
  visit(text.substr(start), in_word);
}

// The commonest words first.
std::vector<std::string> candidates(Connection& index, const std::string& word) {
  // The keys travel as one JSON array, so the statement is the same for any number of them. A word
  // may share several keys, and the grouping returns it once.
  return index
      .query(
          "SELECT l.word FROM lexicon_deletions AS d JOIN lexicon AS l ON l.word = d.word"
          " WHERE d.key IN (SELECT value FROM json_each(?1))"
          " GROUP BY l.word ORDER BY l.songs DESC, l.word LIMIT 8",
          nlohmann::json(keys_for(word)).dump())
      .values<std::string>();
}

std::optional<std::string> correct_term(Connection& index, std::string_view typed) {
  const std::string word = qlm_base::to_lower(typed);
  const std::u32string characters = qlm_base::to_utf32(word);
  if (characters.size() < shortest_word) return std::nullopt;
  if (index.query("SELECT 1 FROM lexicon WHERE word = ?1", word).step()) return std::nullopt;

  std::optional<std::string> nearest;
  // A shared key does not prove closeness, since each side may have dropped a different character:
  // "cart" and "arts" share "art" but are 2 apart. Only distances up to the depth are accepted.
  std::size_t distance_to_beat = deletion_depth(characters.size()) + 1;
  for (std::string& candidate : candidates(index, word)) {
    const std::size_t distance = damerau_levenshtein(characters, qlm_base::to_utf32(candidate));
    // On a tie the earlier candidate stays, which is the one with more songs.
    if (distance >= distance_to_beat) continue;
    distance_to_beat = distance;
    nearest = std::move(candidate);
  }
  return nearest;
}

}  // namespace

WordSet words_of(std::string_view text) {
  WordSet words;
  for_each_run(text, [&](std::string_view run, bool is_word) {
    if (!is_word) return;
    std::string word = qlm_base::to_lower(run);
    if (count_characters(word) >= shortest_word) words.insert(std::move(word));
  });
  return words;
}

WordSet deletion_keys(std::string_view word, std::size_t depth) {
  WordSet keys{std::string(word)};
  for (std::size_t deleted = 0; deleted < depth; ++deleted) {
    // Goes over a copy because the loop adds to keys. Each pass shortens the results of the last:
    // "cat" gives "at", "ct" and "ca" at depth 1, and single letters at depth 2.
    for (const std::string& key : WordSet(keys)) {
      for (const auto character : qlm_base::CodePoints(key)) {
        // The last character is never dropped, so no empty key arises that unrelated words would
        // share.
        if (character.size < key.size())
          keys.insert(std::string(key).erase(character.offset, character.size));
      }
    }
  }
  return keys;
}

WordSet keys_for(std::string_view word) {
  const std::size_t length = count_characters(word);
  return deletion_keys(word, length > longest_correctable_word ? 0 : deletion_depth(length));
}

std::optional<std::string> correct_query(Connection& index, std::string_view text) {
  std::string corrected;
  for_each_run(text, [&](std::string_view run, bool is_word) {
    const auto correction = is_word ? correct_term(index, run) : std::nullopt;
    // Lower case is used only for the lookup; a word without a correction keeps its typed
    // capitals.
    corrected += correction ? *correction : run;
  });
  return corrected == text ? std::nullopt : std::optional(corrected);
}

}  // namespace qlm_search
