/*
 * Checks how spoken or written text becomes Bible references. Text is tokenised, number words are
 * compiled into numbers, and the scanner looks for a book followed by a locator, whose chapter and
 * verse are held against the verse counts of the translation. The first tests run that whole path
 * and compare it as one line of text; the later ones call single steps, where results are
 * positions in the list of atoms and not in the text.
 */
#include "core/qlm-listen/reference/scanner.h"

#include <gtest/gtest.h>

#include "core/qlm-listen/tests/kjv_counts.h"

namespace qlm_listen::reference {
namespace {

// Every detection as "John 3:16 (100) «john three sixteen»", candidates joined by " | ",
// low-confidence ones marked with "?".
std::string heard(std::string_view text, const qlm_search::VerseCounts& counts = kjv()) {
  // Stays empty when nothing is detected, which is how the table below writes a refusal.
  std::string out;
  for (const Detected& detection : detect(text, counts)) {
    if (!out.empty()) out += "; ";
    std::string candidates;
    for (const RefCandidate& candidate : detection.candidates) {
      if (!candidates.empty()) candidates += " | ";
      candidates += candidate.text + " (" + std::to_string(candidate.score) + ")";
    }
    // Low confidence belongs to the detection and not to one candidate, so the mark stands once,
    // after the last of them.
    out += candidates + (detection.low_confidence ? "?" : "") + " «" + detection.heard + "»";
  }
  return out;
}

TEST(Scanner, ReadsSpokenReferences) {
  // The counts decide between readings. "Genesis 316" fits both 3:16 and 31:6, so both are given
  // at 50, while John has 21 chapters and "John 316" leaves only 3:16. Genesis has 50 chapters, so
  // "Genesis 51" can only be 5:1. Psalm 1 has six verses, so "Psalm 1 20" is read as Psalm 120. A
  // misspelt book such as "Revalation" costs 20 points, and a range that is unfinished or runs
  // backwards drops the whole reference instead of keeping its first half.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Turn with me to John chapter three verse sixteen",
       "John 3:16 (100) «John chapter three verse sixteen»"},
      {"John 3:16", "John 3:16 (100) «John 3:16»"},
      {"first john chapter one verse nine", "1 John 1:9 (100) «first john chapter one verse nine»"},
      {"song of solomon two one", "Song of Solomon 2:1 (100) «song of solomon two one»"},
      {"Romans 8 28", "Romans 8:28 (100) «Romans 8 28»"},
      {"Romans 8 28 29", "Romans 8:28 (100) «Romans 8 28»"},
      {"Romans 8:28 29", ""},
      {"Genesis 316", "Genesis 3:16 (50) | Genesis 31:6 (50)? «Genesis 316»"},
      {"turn to John 316", "John 3:16 (50)? «John 316»"},
      {"Psalm one nineteen", "Psalms 119 (80) «Psalm one nineteen»"},
      {"Psalm 1 20", "Psalms 120 (80) «Psalm 1 20»"},
      {"Psalm 1 9", ""},
      {"John 3", "John 3 (100) «John 3»"},
      {"John 3 tells us", "John 3 (100) «John 3»"},
      {"John 3 says in verse 16", ""},
      {"John 3 Romans 5", "John 3 (100) «John 3»; Romans 5 (100) «Romans 5»"},
      {"John 3 to 4", "John 3-4 (100) «John 3 to 4»"},
      {"John 3 to 4:5", ""},
      {"John 3 to", ""},
      {"John 3:16 to 18", "John 3:16-18 (100) «John 3:16 to 18»"},
      {"John 3:16 to 4:2", "John 3:16-4:2 (100) «John 3:16 to 4:2»"},
      {"John 3:16 to", ""},
      {"John 3:16 - amen", ""},
      {"John 3:18 to 3:16", ""},
      {"John 3:16 and then", "John 3:16 (100) «John 3:16»"},
      {"John 3:16 and 17", ""},
      {"John 3:16 and 1 John 2", "John 3:16 (100) «John 3:16»; 1 John 2 (100) «1 John 2»"},
      {"Romans 8, 28", "Romans 8:28 (50)? «Romans 8, 28»"},
      {"turn to Romans 8, 28", "Romans 8:28 (50)? «Romans 8, 28»"},
      {"John three, sixteen", "John 3:16 (50)? «John three, sixteen»"},
      {"John 3, 16", ""},
      {"John 3, 16 to 18", "John 3:16-18 (80) «John 3, 16 to 18»"},
      {"Jude 5", "Jude 1:5 (100) «Jude 5»"},
      {"Jude verse 5", "Jude 1:5 (100) «Jude verse 5»"},
      {"Jude 1 5", "Jude 1:5 (100) «Jude 1 5»"},
      {"Jude 2 5", ""},
      {"Jude 0", ""},
      {"Genesis verse 5", ""},
      {"Genesis 51", "Genesis 5:1 (50)? «Genesis 51»"},
      {"Genesis fifty one", ""},
      {"Genesis 305", "Genesis 30:5 (50)? «Genesis 305»"},
      {"Genesis 316:5", ""},
      {"John 22", ""},
      {"the book of Revelation chapter 2 verse 4", "Revelation 2:4 (100) «Revelation chapter 2 verse 4»"},
      {"in Revalation 2 verse 4", "Revelation 2:4 (80) «Revalation 2 verse 4»"},
      {"fileman verse six", "Philemon 1:6 (80) «fileman verse six»"},
      {"turn to Romans", ""},
      {"2 Genesis 1", ""},
      {"the phylipians 4 13", "Philippians 4:13 (80) «phylipians 4 13»"},
      {"read Mathew 5 3", "Matthew 5:3 (80) «Mathew 5 3»"},
      {"i john 1 9", "1 John 1:9 (80) «i john 1 9»"},
      {"and he said three sixteen", ""},
      // As the cloud writes them.
      {"Turn with me to John chapter 3, verse 16.", "John 3:16 (100) «John chapter 3, verse 16»"},
      {"Let's read Romans 8:28-30.", "Romans 8:28-30 (100) «Romans 8:28-30»"},
      {"Psalm 23.", "Psalms 23 (100) «Psalm 23»"},
      {"1 Corinthians 13, verses 4 through 7",
       "1 Corinthians 13:4-7 (100) «1 Corinthians 13, verses 4 through 7»"},
      {"Second Timothy 3 16", "2 Timothy 3:16 (100) «Second Timothy 3 16»"},
      {"Hebrews chapter 11 and verse 1", "Hebrews 11:1 (100) «Hebrews chapter 11 and verse 1»"},
      {"Jude 5 to 7", "Jude 1:5-7 (100) «Jude 5 to 7»"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(heard(text), expected) << text;
}

TEST(Scanner, SaysWhenABookWasNamed) {
  // Runs the steps by hand, because detect returns only the references and book_named is set even
  // when there are none.
  const auto named = [](std::string_view text) {
    const Atoms atoms = compile_numbers(tokenize(text));
    return scan(text, atoms, kjv()).book_named;
  };
  EXPECT_TRUE(named("turn with me to Mark"));
  // The table above reads no reference from this text, yet a book was named in it.
  EXPECT_TRUE(named("2 Genesis 1"));
  EXPECT_TRUE(named("John 3:16"));
  EXPECT_FALSE(named("and we sang a hymn"));
  // Within one edit of "thes", so a numbered book may have been meant.
  EXPECT_TRUE(named("then"));
  EXPECT_FALSE(named(""));
}

TEST(Scanner, NothingIsReadWithoutVerseCounts) {
  // Without counts no chapter or verse can be confirmed, so even a plainly written reference is
  // dropped.
  EXPECT_EQ(heard("John 3:16", qlm_search::VerseCounts{}), "");
  EXPECT_EQ(heard("John 3", qlm_search::VerseCounts{}), "");
}

TEST(Scanner, CueBefore) {
  // Positions count words from 0: john is 2, mark 5, job 8 and ruth 10, each straight after a cue.
  const Atoms atoms = tokenize("turn to john open to mark book of job chapter ruth");
  EXPECT_FALSE(cue_before(atoms, 0));
  EXPECT_TRUE(cue_before(atoms, 2));
  EXPECT_TRUE(cue_before(atoms, 5));
  EXPECT_TRUE(cue_before(atoms, 8));
  EXPECT_TRUE(cue_before(atoms, 10));
  // Word 3 is "open", a cue word itself, but the word before it is "john".
  EXPECT_FALSE(cue_before(atoms, 3));
}

TEST(Locator, ExplicitnessAndSpokenVerses) {
  // The canon is indexed from 0, so John, the 43rd book, is at 42.
  const auto& john = qlm_search::books::canon()[42];
  const auto read = [&](std::string_view text) {
    return locator(compile_numbers(tokenize(text)), kjv(), 0, john.chapters, john.number, std::nullopt, 0);
  };
  const auto said = read("chapter three verse sixteen");
  ASSERT_TRUE(said);
  EXPECT_EQ(said->chapter, 3);
  EXPECT_EQ(said->verse, 16);
  // Explicit because the word "verse" was said, not because a verse was found.
  EXPECT_TRUE(said->explicit_verse);
  const auto chapter = read("3");
  ASSERT_TRUE(chapter);
  EXPECT_FALSE(chapter->verse);
  EXPECT_FALSE(chapter->explicit_verse);
  // The end is one past the last atom used, here the single "3".
  EXPECT_EQ(chapter->end, 1U);
  // Two spoken digits make one verse, "one six" giving 16, and next is 2 because both atoms are
  // used up.
  const auto pair = spoken_verse(compile_numbers(tokenize("one six")), 0);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->value, 16);
  EXPECT_EQ(pair->next, 2U);
  // Written digits are not joined, so only the 1 is taken.
  EXPECT_EQ(spoken_verse(compile_numbers(tokenize("1 6")), 0)->value, 1);
  EXPECT_FALSE(spoken_verse(compile_numbers(tokenize("0")), 0));
}

TEST(Locator, CandidatesAreConfirmedByTheParser) {
  const auto& john = qlm_search::books::canon()[42];
  EXPECT_TRUE(candidate("kjv", john, Locator{.verse = 16, .chapter = 3}, 100));
  // A name the parser reads as another book gives no candidate.
  qlm_search::books::Book misnamed = john;
  // Only the name changes; the copy keeps John's number, so the text "Romans 3:16" is parsed as a
  // different book from the one asked for.
  misnamed.name = "Romans";
  EXPECT_FALSE(candidate("kjv", misnamed, Locator{.verse = 16, .chapter = 3}, 100));
  // A range without a verse runs over chapters, here from 3 to 4.
  const auto ranged = candidate("kjv", john, Locator{.range_first = 4, .chapter = 3}, 100);
  ASSERT_TRUE(ranged);
  EXPECT_EQ(ranged->text, "John 3-4");
  EXPECT_TRUE(ranged->ranged);
  // A range of chapters does not count as chapter only, although no verse is given.
  EXPECT_FALSE(ranged->is_chapter_only());
}

}  // namespace
}  // namespace qlm_listen::reference
