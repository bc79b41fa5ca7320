/*
 * Sets typed text beside the book numbers, references or refusal sentence it must give. Successes
 * and refusals are both flattened to a string by one helper, so a table row is just two pieces of
 * text and a mismatch prints readably.
 */
#include "core/qlm-search/reference/reference.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/qlm-search/reference/books.h"

namespace qlm_search {
namespace {

// An open chapter end is spelt "end", so a whole chapter cannot be confused with a range that
// stops at a numbered verse.
std::string spelt(const std::expected<References, RefError>& parsed) {
  if (!parsed) return parsed.error().message;
  std::string text;
  for (const auto& [translation, book, chapter, from, to] : *parsed) {
    text += fmt::format("[{} {} {}:{}-{}]", translation, book, chapter, from,
                        to == qlm_domain::chapter_end ? "end" : std::to_string(to));
  }
  return text;
}

TEST(Books, ResolveByAliasThenPrefixThenSimilarity) {
  // An unclear name gives every candidate in book order, and an unknown one gives none. Leading
  // i's count as a number in "iikings", yet "Isaiah" keeps its own.
  const std::pair<std::string_view, books::BookMatch> cases[] = {
      {"  ", {}},       {"Jn", {43}},
      {"I Cor.", {46}}, {"iikings", {12}},
      {"Isaiah", {23}}, {"ph", {50, 57}},
      {"Sir", {73}},    {"tobi", {}},
      {"Jhon", {43}},   {"Phillipians", {50}},
      {"iii", {}},      {"kings", {11, 12}},
      {"Gensis", {1}},  {"jo", {6, 18, 29, 32, 43}}};
  for (const auto& [typed, expected] : cases) EXPECT_EQ(books::resolve(typed), expected) << typed;
}

TEST(Reference, ReadsRangesListsAndTranslations) {
  // A range over chapters becomes one reference for each chapter. A number after a comma continues
  // what came before: a verse in "3:16-17,4", but a chapter in "3,16", where no verse has been
  // given.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Jn 3:16-18", "[web 43 3:16-18]"},
      {"1 cor 13", "[web 46 13:1-end]"},
      {"John 3 : 16 KJV", "[kjv 43 3:16-16]"},
      {"John 3:16–5:2", "[web 43 3:16-end][web 43 4:1-end][web 43 5:1-2]"},
      {"John 3:16-17,4", "[web 43 3:16-17][web 43 3:4-4]"},
      {"John 3,16", "[web 43 3:1-end][web 43 16:1-end]"},
      {"John 3:16; Rom 8:28", "[web 43 3:16-16][web 45 8:28-28]"},
      {"Sir 1:1", "[web 73 1:1-1]"}};
  // The default translation is passed in capitals and must come back in lower case.
  for (const auto& [typed, expected] : cases) EXPECT_EQ(spelt(parse_reference(typed, "WEB")), expected);
}

TEST(Reference, RefusesWithTheFirstFault) {
  // Some rows have two faults and fix which is told: "25-3" runs backwards, but chapter 25 does
  // not exist, and that is reported. In "John 3:16;" the empty last part refuses the whole text,
  // good reference included.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"John 3:16;", "no text to parse"},
      {"1 3:16", "no book name before the chapter"},
      {"Sir", R"(no book called "Sir")"},
      {"m 1", "book name matches 4 books"},
      {"John", "no chapter after the book name"},
      {"John 3 16", R"("3 16" is not a chapter and verse)"},
      {"John 3:", R"("" is not a chapter and verse)"},
      {"John 1-2-3", R"("1-2-3" is not a chapter and verse)"},
      {"John 70000", R"("70000" is not a chapter and verse)"},
      {"John 3:16a", R"(unexpected text after the reference: "3:16a")"},
      {"John 25-3", "chapter 25 of a book with 21 chapters"},
      {"John 3:0", "there is no verse 0"},
      {"John 3:18-16", "verse range 18-16 ends before it starts"},
      {"John 4-3", "chapter range 4-3 ends before it starts"}};
  for (const auto& [typed, expected] : cases) EXPECT_EQ(spelt(parse_reference(typed, "web")), expected);
}

TEST(Reference, ANamedBookOpensAtItsFirstChapterOnlyWhenAsked) {
  EXPECT_EQ(spelt(parse_reference_opening_named_book("John", "web")), "[web 43 1:1-end]");
  // "s" does not settle on one book, so the ordinary refusal stands.
  EXPECT_EQ(spelt(parse_reference_opening_named_book("s", "web")), "no chapter after the book name");
}

}  // namespace
}  // namespace qlm_search
