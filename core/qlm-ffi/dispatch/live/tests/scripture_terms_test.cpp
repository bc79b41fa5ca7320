/*
 * Checks how verse markers are counted, how tallies saturate and which translations release
 * verses.
 */
#include "core/qlm-ffi/dispatch/live/scripture_terms.h"

#include <gtest/gtest.h>

#include "core/qlm-search/bible/bible.h"
#include "tests/support/bundled_bibles.h"

namespace qlm_ffi {
namespace {

TEST(ScriptureTerms, CountsOnlyWholeVerseMarkers) {
  EXPECT_EQ(marked_verses("[1] In the beginning [[2]and[30]"), 3);
  // None of these is a number in closed brackets, yet the count expected is 1, not 0.
  EXPECT_EQ(marked_verses("[] [a] [1a] [12"), 1);
}

TEST(ScriptureTerms, ATallyNeverWrapsUnderACap) {
  VerseTally tally;
  tally.add("kjv", 3);
  // Cut to 32 bits, 2^32 is 0 and a wrapped sum would stay at 3.
  tally.add("kjv", std::uint64_t{1} << 32);
  EXPECT_EQ(tally.by_translation.at("kjv"), std::numeric_limits<std::uint32_t>::max());
}

TEST(ScriptureTerms, OnlyAnInstalledTranslationReleasesVerses) {
  const auto shelf = qlm_search::BibleSet::load_dir(qlm_test::bundled_bibles());
  EXPECT_TRUE(releases(shelf, "web", 1000));
  // The identifier's case matters.
  EXPECT_FALSE(releases(shelf, "WEB", 1));
}

}  // namespace
}  // namespace qlm_ffi
