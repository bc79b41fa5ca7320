/*
 * Checks the deletion keys against short lists written out by hand, then against a slow, literal
 * reading of their definition over words with repeated letters, accents and other scripts.
 */
#include "core/qlm-search/spelling.h"

#include <gmock/gmock.h>

#include "core/qlm-base/text/utf8.h"

namespace qlm_search {
namespace {

using namespace testing;

// The keys as their definition reads: each round deletes one character, at every place, from each
// string of two or more characters that the round before it made.
WordSet keys_by_definition(std::string_view word, std::size_t depth) {
  // UTF-32 makes one element one character; erasing from UTF-8 would cut "é" in half.
  std::set<std::u32string> frontier{qlm_base::to_utf32(word)};
  WordSet keys{std::string(word)};
  for (std::size_t round = 0; round < depth; ++round) {
    std::set<std::u32string> next;
    for (const std::u32string& characters : frontier) {
      // A single character is never shortened, so the empty string cannot become a key.
      if (characters.size() < 2) continue;
      for (std::size_t at = 0; at < characters.size(); ++at)
        next.insert(std::u32string(characters).erase(at, 1));
    }
    for (const std::u32string& characters : next) keys.insert(qlm_base::to_utf8(characters));
    frontier = std::move(next);
  }
  return keys;
}

TEST(Spelling, DeletionKeysAreEveryStringLeftByDeletingUpToTheDepthsCharacters) {
  EXPECT_THAT(deletion_keys("abc", 1), ElementsAre("ab", "abc", "ac", "bc"));
  EXPECT_THAT(deletion_keys("aab", 1), ElementsAre("aa", "aab", "ab"));
  EXPECT_THAT(deletion_keys("a", 2), ElementsAre("a"));
  EXPECT_THAT(deletion_keys("ab", 2), ElementsAre("a", "ab", "b"));
  EXPECT_THAT(deletion_keys("grace", 0), ElementsAre("grace"));
  EXPECT_THAT(deletion_keys("éden", 1), ElementsAre("den", "éde", "éden", "édn", "éen"));
  // Five distinct letters at depth 2: the word, 5 single deletions and 10 double ones make 16.
  // "amen" has depth 1, so 1 + 4 = 5.
  EXPECT_THAT(keys_for("grace"), AllOf(SizeIs(16), Contains("grce"), Contains("gae")));
  EXPECT_THAT(keys_for("amen"), SizeIs(5));

  for (const std::string_view word : {"mississippi", "naïveté", "aaaaaa", "abcdefghij", "日本語の歌", "x"}) {
    // Goes one beyond 2, the greatest depth that deletion_depth gives.
    for (std::size_t depth = 0; depth <= 3; ++depth) {
      EXPECT_EQ(deletion_keys(word, depth), keys_by_definition(word, depth)) << word << " at " << depth;
    }
  }
}

}  // namespace
}  // namespace qlm_search
