/*
 * Writes a three-verse translation, optionally damages it with SQL, and checks what opening,
 * reading and searching it give: an answer, or a BibleError whose text holds the expected words.
 * The small tests share one file path, so each has to write before it opens. Token and posting
 * tests need no file, and pin the exact forms that the index depends on. The last tests load the
 * bundled translations and go from typed text to verses, reading two of them from end to end.
 */
#include "core/qlm-search/bible/bible.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <map>
#include <numeric>

#include "core/qlm-search/bible/bible_writer.h"
#include "core/qlm-search/bible/postings.h"
#include "core/qlm-search/reference/reference.h"
#include "core/qlm-search/tokens.h"
#include "core/qlm-search/verse_search.h"
#include "tests/support/bundled_bibles.h"
#include "tests/support/temp_dir.h"

namespace qlm_search {
namespace {

using qlm_domain::ScriptureRef;
using qlm_domain::VerseKey;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

VerseKey john(unsigned chapter, unsigned verse) { return *VerseKey::make(43, chapter, verse); }

auto refused_with(const std::string& words) { return ThrowsMessage<BibleError>(HasSubstr(words)); }

class SmallBible : public testing::Test {
 protected:
  void write(Meta meta = {}, const std::string& damage = "") {
    // Inserting leaves keys that are already there alone, so a case can pass its own code or name,
    // even an empty one, and keep it.
    meta.insert({{"code", "tst"}, {"name", "Test"}});
    write_bible(path_, meta,
                {{john(1, 1), "Control your self."},
                 {john(1, 2), "Self-control is God’s gift."},
                 {john(3, 1), "Amen."}});
    // The connection is a temporary, closed at the end of this statement, so the damage is done
    // before a test opens the file.
    qlm_base::sqlite::Connection(path_, qlm_base::sqlite::OpenMode::read_write).execute_script(damage);
  }

  qlm_test::TempDir folder_;
  // Built from folder_, so it must stay declared after it.
  std::filesystem::path path_ = folder_ / "tst.qlmbible";
};

TEST_F(SmallBible, ReadsPassagesAndStepsOverMissingChapters) {
  write();
  const Bible bible = Bible::open(path_);
  // The end of a range is cut to the chapter: 2 to 99 in a chapter of two verses becomes 2 to 2, a
  // single verse.
  const auto passage = bible.get_passage({"tst", 43, 1, 2, 99});
  EXPECT_EQ(passage.book_name, "John");
  EXPECT_EQ(passage.reference.to_verse, 2);
  EXPECT_EQ(passage.verses.size(), 1U);
  // The fixture has no chapter 2, so the step forward from 1 lands on 3, and there is nothing
  // before 1.
  EXPECT_EQ(bible.adjacent_chapter(43, 1, true), (ScriptureRef{"tst", 43, 3, 1, 1}));
  EXPECT_EQ(bible.adjacent_chapter(43, 1, false), std::nullopt);
  // Only the end is cut. A start beyond the last verse is refused.
  EXPECT_THAT([&] { return bible.get_passage({"tst", 43, 1, 3, 3}); },
              refused_with("no verse 3 in book 43 chapter 1, which has 2 verses"));
  EXPECT_THAT([&] { return bible.get_passage({"tst", 43, 2, 1, 1}); }, refused_with("has no chapter 2"));
  EXPECT_THAT([&] { return bible.verses_at(std::vector{john(9, 9)}); }, refused_with("has no verse for"));
}

TEST_F(SmallBible, ADamagedFileIsRefusedWithItsSentence) {
  // Each case spoils either the metadata given to the writer or, by SQL, the finished file. The
  // write stands outside the expectation, so a bad value must get past the writer and be refused
  // by Bible::open.
  const std::tuple<Meta, std::string, std::string> cases[] = {
      {{}, "PRAGMA user_version = 3", "format version 3, and this build reads 1 to 2"},
      {{}, "DROP TABLE books", "no books table"},
      {{}, "ALTER TABLE meta ADD x", R"(meta has columns ["key", "value", "x"], expected ["key", "value"])"},
      {{{"name", ""}}, "", "meta.name is missing or empty"},
      {{{"code", "TST"}}, "", R"(translation code "TST" is not lowercase)"},
      {{{"code", "web"}}, "", R"(translation code "web" is not the file name "tst")"},
      {{{"homepage", "http://a"}}, "", "expected an https:// URL or nothing"},
      {{{"print_verse_cap", "-1"}}, "", "expected a whole number"},
      {{{"refresh_due", "2025-13-01"}}, "", "expected YYYY-MM-DD or nothing"}};
  for (const auto& [meta, damage, sentence] : cases) {
    write(meta, damage);
    EXPECT_THAT([&] { return Bible::open(path_); }, refused_with(sentence));
  }
}

TEST_F(SmallBible, TheShelfKeepsGoodFilesAndHonoursTheirLicences) {
  write({{"refresh_due", "2026-01-31"}, {"print_verse_cap", "+500"}});
  folder_.write("junk.qlmbible", "not a database at all");
  folder_.write("notes.txt", "");
  // The shelf's clock reads this variable by reference, so changing it later moves the date
  // without loading the shelf again.
  std::string today = "2026-01-31";
  const BibleSet shelf = BibleSet::load_dir(folder_.path(), [&] { return today; });
  // The junk file is reported and does not stop the good one loading; notes.txt is not counted as
  // a failure.
  ASSERT_EQ(shelf.failures().size(), 1U);
  EXPECT_THAT(shelf.failures()[0].error.what(), HasSubstr("junk.qlmbible: "));

  // The cap was written as "+500": the sign is accepted, and the limit itself is still permitted.
  EXPECT_TRUE(shelf.require("tst").translation().permits_export(500));
  EXPECT_FALSE(shelf.require("tst").translation().permits_export(501));
  EXPECT_EQ(shelf.get_passage({"tst", 43, 1, 1, 1}).verses.size(), 1U);
  // The passage above was read on the due date itself. One day later the same loaded shelf
  // refuses, so the date must be checked when reading and not just when loading.
  today = "2026-02-01";
  EXPECT_THAT([&] { return shelf.get_passage({"tst", 43, 1, 1, 1}); }, refused_with("TST needs updating"));
}

TEST_F(SmallBible, WordSearchPutsPhrasesFirstAndReportsADamagedIndex) {
  // Opens the file on each call, so a search sees whatever the last write left.
  const auto search = [&](std::string_view words) { return search_words(Bible::open(path_), words); };
  write();
  // Both verses hold both words, but only 1:2 has them side by side: "Self-control" is indexed as
  // selfcontrol, self, control. It therefore comes before 1:1, against reading order.
  EXPECT_THAT(search("self control"), ElementsAre(john(1, 2), john(1, 1)));
  EXPECT_THAT(search("gods"), ElementsAre(john(1, 2)));
  EXPECT_THAT(search("self missing"), ElementsAre());

  // Both bytes have the high bit set, which says that another byte follows, so the list ends
  // inside its first value.
  write({}, "UPDATE words SET postings = x'9086' WHERE word = 'amen'");
  EXPECT_THAT([&] { return search("amen"); }, refused_with(R"(mid-value after 2 bytes under "amen")"));
  write({}, "DROP TABLE words");
  EXPECT_THAT([&] { return search("amen"); }, refused_with("has no search index"));
}

TEST(SearchIndex, TokensAndPostingsKeepTheirStoredForm) {
  // An apostrophe gives the part before it and the joined word. A single hyphen or en dash gives
  // the joined word and its pieces, while a double hyphen only separates, so there is no
  // "édenpeace".
  EXPECT_THAT(tokens::tokenize("It’s self–control, ÉDEN--peace!"),
              ElementsAre("it", "its", "selfcontrol", "self", "control", "éden", "peace"));
  EXPECT_THAT(tokens::tokenize(", - !"), ElementsAre());
  // Plain ASCII takes a shorter way, which must give what the general one gives: a letter beyond
  // ASCII at the end sends the same words the general way.
  for (const std::string_view plain :
       {"In the beginning God created 2 heavens; and the EARTH.", "  LORD!!the,,lord 3:16  ", "x", ""}) {
    // A token line ends in a space, so the extra token can simply be appended to the shorter way's
    // result.
    EXPECT_EQ(tokens::token_line(plain) + "é ", tokens::token_line(fmt::format("{} é", plain))) << plain;
  }
  // Seven bits to a byte, lowest first: 2818832 is 16 + 6 * 128 + 44 * 16384 + 1 * 2097152, giving
  // 90 86 AC 01. The second value is stored as its distance from the first, 1.
  EXPECT_EQ(encode_postings(std::vector<std::uint32_t>{2818832, 2818833}), "\x90\x86\xAC\x01\x01");
  // The first five bytes are 4294967295, the largest 32-bit value, so a further step of 1 would
  // overflow and the list is refused.
  EXPECT_FALSE(decode_postings("\xFF\xFF\xFF\xFF\x0F\x01"));
}

// Markup left behind, or words run together where a note was cut out, would show on the screen.
bool fit_for_a_screen(std::string_view text) {
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  // The empty test must come first, since front and back need at least one character.
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  if (text.contains('<') || text.contains('>') || text.contains("¶") || text.contains("  ")) return false;
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    if (!lower(text[at])) continue;
    if (upper(text[at + 1])) return false;
    // "said,Come" fails and "said, Come" passes. Only a mark between two ASCII letters counts, so
    // "3:16" passes too.
    const bool stops = std::string_view(",;:!?").contains(text[at + 1]);
    if (stops && at + 2 < text.size() && (lower(text[at + 2]) || upper(text[at + 2]))) return false;
  }
  return true;
}

TEST(BundledBibles, AreWholeAndFitForAScreen) {
  // Tries the checker on one example of each kind of fault, so that its silence over the real
  // verses means something.
  for (const char* unfit : {"only bornSon", "said,Come", "the  Lord", "<w>grace</w>", "¶ Blessed", "amen "})
    EXPECT_FALSE(fit_for_a_screen(unfit)) << unfit;

  const BibleSet shelf = BibleSet::load_dir(qlm_test::bundled_bibles());
  const auto verse = [&](const char* code, std::uint8_t book, std::uint16_t chapter, std::uint16_t number) {
    return shelf.get_passage({code, book, chapter, number, number}).verses.at(0).text;
  };
  EXPECT_THAT(verse("web", 43, 3, 16), HasSubstr("only born Son, that"));
  EXPECT_EQ(verse("web", 19, 23, 1), "Yahweh is my shepherd; I shall lack nothing.");
  EXPECT_EQ(verse("web", 66, 22, 21), "The grace of the Lord Jesus Christ be with all the saints. Amen.");
  EXPECT_TRUE(verse("kjv", 43, 3, 16).starts_with("For God so loved"));

  std::map<std::string, std::size_t> verses;
  for (const char* code : {"kjv", "web"}) {
    // Each count is keyed by book and chapter, so asking for verses 1 to count reads the whole
    // chapter.
    for (const auto& [place, count] : shelf.require(code).verse_counts().counts) {
      for (const auto& each : shelf.get_passage({code, place.first, place.second, 1, count}).verses) {
        ++verses[code];
        EXPECT_TRUE(fit_for_a_screen(each.text)) << code << " " << int{place.first} << " " << each.chapter
                                                 << ":" << each.verse << " " << each.text;
      }
    }
  }
  const Bible& kjv = shelf.require("kjv");
  EXPECT_EQ(kjv.verse_counts().counts.size(), 1'189U);
  EXPECT_EQ(verses["kjv"], 31'102U);
  // The text does not parse as a reference, so the variant holds word hits; std::get would throw
  // if it held references. The verse with the exact phrase leads.
  EXPECT_EQ(std::get<WordHits>(resolve_query(kjv, "so loved the world", "kjv")).hits.at(0), john(3, 16));
}

TEST(BundledBibles, ReadTypedReferencesInEitherTranslation) {
  const BibleSet shelf = BibleSet::load_dir(qlm_test::bundled_bibles());
  // The last two name no verses, so their references run to the chapter's end and the passage has
  // to find the real last verse, 13 and 6.
  const struct {
    const char* typed;
    std::uint16_t first, last;
  } cases[] = {{"Jn 3:16-18", 16, 18}, {"1 cor 13", 1, 13}, {"ps 23", 1, 6}};
  for (const auto& [typed, first, last] : cases) {
    for (const char* code : {"kjv", "web"}) {
      const auto references = parse_reference(typed, code);
      // Stops the test here on a refusal, before front() is called on a missing value.
      ASSERT_TRUE(references.has_value()) << typed;
      const qlm_domain::Passage passage = shelf.get_passage(references->front());
      std::vector<std::uint16_t> numbers;
      for (const auto& verse : passage.verses) {
        numbers.push_back(verse.verse);
        EXPECT_FALSE(verse.text.empty()) << typed << " " << code;
      }
      // Both ends count: 16 to 18 needs 18 - 16 + 1 = 3 numbers, filled in as 16, 17, 18.
      std::vector<std::uint16_t> wanted(last - first + 1);
      std::iota(wanted.begin(), wanted.end(), first);
      EXPECT_EQ(numbers, wanted) << typed << " " << code;
      EXPECT_FALSE(passage.book_name.empty());
    }
  }
}

}  // namespace
}  // namespace qlm_search
