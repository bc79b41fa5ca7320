/*
 * Checks the steps that turn spoken text into something a book and verse can be read from.
 * tokenize cuts text into atoms with byte spans, compile_numbers folds spoken numbers among those
 * atoms, and the word tests and squash then work on atoms by position. The name keys, edit
 * distances and book index are checked on their own. Two helpers spell atoms as strings so that
 * whole results compare in one line.
 */
#include "core/qlm-listen/reference/lexicon.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace qlm_listen::reference {
namespace {

// Atoms as "john[0,4] 3#[5,6] :[6,7]": a number with its digits carries '#'.
std::string spelt(const Atoms& atoms) {
  std::string out;
  for (const Atom& atom : atoms) {
    if (!out.empty()) out += ' ';
    switch (atom.kind) {
      case Kind::word: out += atom.text; break;
      case Kind::number: out += fmt::format("{}{}", atom.value, atom.digits ? "#" : ""); break;
      case Kind::colon: out += ':'; break;
      case Kind::comma: out += ','; break;
      case Kind::dash: out += '-'; break;
    }
    // Spans count bytes of the source text and the end is exclusive, so "john" at the start is
    // [0,4].
    out += fmt::format("[{},{}]", atom.start, atom.end);
  }
  return out;
}

std::string compiled(std::string_view text) {
  std::string out;
  for (const Atom& atom : compile_numbers(tokenize(text))) {
    if (!out.empty()) out += ' ';
    // A mark that survives folding shows as "?", so "twenty-one" giving plain "21" proves that the
    // dash was absorbed.
    out += atom.is_word() ? atom.text : atom.is_number() ? std::to_string(atom.value) : "?";
  }
  return out;
}

TEST(Tokenize, CutsWordsNumbersAndMarksWithTheirSpans) {
  // An ordinal such as "3rd" is a number without the digits flag, but only in lower case, and
  // "5than" loses its "th" the same way. Too large a number stops at 4294967295. Spans follow
  // UTF-8 bytes: the curly apostrophe takes three, so "it's" ends at 6. Accented letters and
  // invalid bytes split words and leave no atom, but still move the offsets.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"John 3:16", "john[0,4] 3#[5,6] :[6,7] 16#[7,9]"},
      {"3rd", "3[0,3]"},
      {"3RD", "3#[0,1] rd[1,3]"},
      {"1john", "1#[0,1] john[1,5]"},
      {"5than", "5[0,3] an[3,5]"},
      {"99999999999", "4294967295#[0,11]"},
      {"it\u2019s 'tis rock'n'roll", "it's[0,6] tis[8,11] rock'n'roll[12,23]"},
      {"a\u2014b\u2012c, d", "a[0,1] -[1,4] b[4,5] c[8,9] ,[9,10] d[11,12]"},
      {"\u00c9sa\u00efe", "sa[2,4] e[6,7]"},
      {"", ""},
      {"\xff\xfejohn", "john[2,6]"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(spelt(tokenize(text)), expected) << text;
}

TEST(CompileNumbers, FoldsSpokenNumbers) {
  // Spoken tens and units join, but "twenty 1" mixes speech with digits and stays apart, as does
  // "three sixteen", which can be a chapter and a verse. An "and" is absorbed only when a number
  // follows it, and "oh" only when a further digit does.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"twenty one", "21"},
      {"twenty-one", "21"},
      {"twentyone", "21"},
      {"twenty", "20"},
      {"twenty 1", "20 1"},
      {"one hundred and nineteen", "119"},
      {"one hundred and then", "100 and then"},
      {"a hundred", "100"},
      {"two hundred five", "205"},
      {"one oh five", "105"},
      {"one zero five", "105"},
      {"one oh oh", "1 oh oh"},
      {"three sixteen", "3 16"},
      {"twenty three sixteen", "23 16"},
      {"first third", "first third"},
      {"fourty five", "45"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(compiled(text), expected) << text;
  const Atoms hundred = compile_numbers(tokenize("one hundred and nineteen"));
  ASSERT_EQ(hundred.size(), 1U);
  // The folded atom covers all its words, from the first byte to the end of "nineteen" at 24.
  EXPECT_EQ(hundred[0].end, 24U);
  EXPECT_FALSE(hundred[0].digits);
}

TEST(Lexicon, NumberedBooksAndWordClasses) {
  // "3 samuel" passes because the number and the name are checked separately, not whether that
  // book exists.
  for (const auto* text : {"first john", "2 kings", "iii timothy", "1st john", "3 samuel"})
    EXPECT_TRUE(starts_numbered_book(compile_numbers(tokenize(text)), 0)) << text;
  for (const auto* text : {"first romans", "4 kings", "first", "john"})
    EXPECT_FALSE(starts_numbered_book(compile_numbers(tokenize(text)), 0)) << text;
  const Atoms atoms = tokenize("verse colon - to : v");
  EXPECT_TRUE(is_word(atoms, 0));
  EXPECT_TRUE(is_colon(atoms, 1));
  EXPECT_TRUE(is_range(atoms, 2));
  EXPECT_TRUE(is_range(atoms, 3));
  EXPECT_TRUE(is_colon(atoms, 4));
  EXPECT_TRUE(is_word(atoms, 5));
  // The six atoms fill positions 0 to 5; a position past the end answers false.
  EXPECT_FALSE(is_word(atoms, 6));
  EXPECT_FALSE(is_range(atoms, 99));
}

TEST(Lexicon, NamesKeysAndDistances) {
  EXPECT_EQ(base_name("1 Samuel"), "samuel");
  EXPECT_EQ(base_name("Song of Solomon"), "songofsolomon");
  EXPECT_EQ(squash(tokenize("song of solomon"), 0, 3), "songofsolomon");
  // The end of 5 lies past the single atom, and squash stops at the last one.
  EXPECT_EQ(squash(tokenize("john's"), 0, 5), "johns");
  EXPECT_EQ(phon("Philemon"), "flmn");
  EXPECT_EQ(phon("fylman"), "flmn");
  EXPECT_EQ(phon("fileman"), "flmn");
  EXPECT_EQ(phon("psalms"), "pslms");
  EXPECT_EQ(phon("Matthew"), "mthw");
  EXPECT_EQ(phon("exodus"), "eksds");
  EXPECT_EQ(phon("a"), "a");
  // Swapping two neighbours costs 1, as in "jhon". A swapped pair is not edited again, so "ca" to
  // "abc" costs 3.
  const std::tuple<std::string_view, std::string_view, std::size_t> distances[] = {
      {"revalation", "revelation", 1},
      {"john", "john", 0},
      {"", "abc", 3},
      {"jhon", "john", 1},
      {"ca", "abc", 3}};
  for (const auto& [a, b, expected] : distances) {
    EXPECT_EQ(fuzzy_distance(a, b), expected) << a << " " << b;
    EXPECT_EQ(fuzzy_distance_capped(a, b, 5), expected) << a << " " << b;
  }
  // Past the cap the answer is the cap plus one, here 3, and not the real distance.
  EXPECT_EQ(fuzzy_distance_capped("genesis", "revelation", 2), 3U);
}

TEST(Lexicon, IndexOfTheBooks) {
  const Index& books = index();
  ASSERT_EQ(books.forms.size(), 66U);
  EXPECT_EQ(books.aliases.at("1jn"), 62);
  EXPECT_EQ(books.aliases.at("ps"), 19);
  EXPECT_FALSE(books.aliases.contains("song"));
  EXPECT_TRUE(books.unnumbered_aliases.contains("ps"));
  EXPECT_FALSE(books.unnumbered_aliases.contains("1sam"));
  // Forms are indexed by book number less one: alias "ps" gives 19 and its forms are at 18.
  EXPECT_EQ(books.forms[0], (std::vector<std::string>{"genesis"}));
  EXPECT_EQ(books.forms[18], (std::vector<std::string>{"psalm", "psalms", "pslm"}));
  EXPECT_EQ(books.forms[21], (std::vector<std::string>{"canticles", "songofsolomon", "songofsongs"}));
  // The forms of a numbered book leave out its number, so 1 John has plain "john".
  EXPECT_EQ(books.forms[61], (std::vector<std::string>{"john"}));
  EXPECT_EQ(books.numbered_bases,
            (std::set<std::string, std::less<>>{"chronicles", "corinthians", "john", "kings", "peter",
                                                "samuel", "thessalonians", "timothy"}));
}

}  // namespace
}  // namespace qlm_listen::reference
