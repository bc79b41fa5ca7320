/*
 * Follows a Bible passage from its key text to finished slides. Keys parse to verse ranges, which
 * are then sorted, merged, closed at chapter ends or refused, and finally titled. Fetched verses
 * are walked in order and grouped into slides by the passage's joins, while a lookup is cut by the
 * theme's split instead. Chapter lengths come from a small function that knows just chapters 3 and
 * 5, so other chapters exercise the unknown-length path.
 */
#include "core/qlm-domain/scripture/passage.h"
#include "core/qlm-domain/tests/slide_builders.h"
#include "core/qlm-domain/theme/samples.h"

namespace qlm_domain::passage {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::StrEq;
using testing::ThrowsMessage;

// The key must parse, or value() throws std::bad_optional_access. A test that expects a
// PassageError therefore also shows that parsing let the key through.
std::vector<VerseRange> ranges(std::string_view key) { return parse_range_key(key).value(); }

std::optional<std::uint16_t> length_in_john(std::uint16_t chapter) {
  if (chapter == 3) return 36;
  if (chapter == 5) return 47;
  return std::nullopt;
}

// Both ends are included, and `from` above `to` gives no verses. The words are the same
// throughout, so slides can be told apart by their numbers alone.
FetchedRange verses(std::uint16_t chapter, std::uint16_t from, std::uint16_t to) {
  FetchedRange range{.chapter_last_verse = length_in_john(chapter)};
  for (std::uint16_t verse = from; verse <= to; ++verse) range.verses.push_back({"text", chapter, verse});
  return range;
}

auto refused_with(const char* sentence) { return ThrowsMessage<PassageError>(StrEq(sentence)); }

TEST(Passage, RangesAreSortedAndMergedWhereTheyTouch) {
  // 3:16-19 and 3:20-25 merge because 20 follows 19 directly. The open-ended 3:27-e swallows
  // 3:30-31, and the gap at verse 26 keeps it apart from 3:16-25.
  EXPECT_EQ(range_key(normalise_ranges(ranges("4:1-2,3:20-25,3:16-19,3:27-e,3:30-31"))),
            "3:16-25,3:27-e,4:1-2");
  // Verse 40 lies past the 36 of chapter 3, so the end becomes `e`. Chapter 4 has no known length
  // and keeps its 54, and 5:46 stops one verse short of 47.
  EXPECT_EQ(range_key(close_chapter_ends(ranges("3:30-40,4:1-54,5:1-46"), length_in_john)),
            "3:30-e,4:1-54,5:1-46");
  for (const char* key : {"3:16", "3:x-4", "3-4:5", "3:1-65536", "3:1-2,"})
    EXPECT_EQ(parse_range_key(key), std::nullopt) << key;
}

TEST(Passage, BadRangesAndReferencesAreRefusedInWords) {
  const std::pair<const char*, const char*> bad_ranges[] = {
      {"151:1-2", "chapter 151 is out of range"},
      {"3:0-2", "verse 0 is out of range"},
      {"3:16-177", "verse 177 is out of range"},
      {"3:18-16", "verses 3:18-16 end before they start"}};
  for (const auto& [key, sentence] : bad_ranges)
    EXPECT_THAT([&] { normalise_ranges(ranges(key)); }, refused_with(sentence));

  // The third case differs in translation as well as in book, yet the sentence names the books:
  // the book check comes first.
  const std::pair<std::vector<ScriptureRef>, const char*> bad_references[] = {
      {{}, "no reference"},
      {{{"kjv", 0}}, "there is no book 0: books are numbered 1 to 80"},
      {{{"kjv", 43}, {"web", 44}}, "a passage holds one book, and this names books 43 and 44"},
      {{{"kjv", 43}, {"web", 43}}, "a passage holds one translation, and this names kjv and web"}};
  for (const auto& [references, sentence] : bad_references) {
    EXPECT_THAT([&] { LibraryPassage::from_references(PassageId{1}, references); }, refused_with(sentence));
  }
}

TEST(Passage, TitlesReadAsPeopleWriteThem) {
  // An open end is written as a number where the chapter's length is known and as `ff` where it is
  // not. 3:16-40 passes the 36 verses of chapter 3, so it counts as running to the end and joins
  // up with 4:1-10. Whole chapters go by number alone, but after a range with verses 5:1-e is
  // spelled out as 5:1–47.
  const std::pair<const char*, const char*> cases[] = {
      {"", "John"},
      {"3:16-16", "John 3:16"},
      {"3:1-e,4:1-e", "John 3–4"},
      {"3:16-e", "John 3:16–36"},
      {"4:16-e", "John 4:16ff"},
      {"3:16-e,4:1-e", "John 3:16–4:ff"},
      {"3:16-18,3:20-22", "John 3:16–18, 20–22"},
      {"3:16-40,4:1-10,4:12-12", "John 3:16–4:10, 12"},
      {"1:1-e,3:16-18,5:1-e", "John 1, 3:16–18, 5:1–47"},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(title("John", ranges(key), length_in_john), expected);
}

TEST(Passage, AJoinHoldsOnlyBetweenNeighbouringVerses) {
  // A join ties a verse to the one before it. 4:1 follows 3:36, the known end of chapter 3, and
  // 4:2 follows 4:1. The others fail: 3:35 has nothing before it, 4:5 comes after a gap, and 5:1
  // follows 4:5, which cannot be shown to end chapter 4.
  const LibraryPassage passage{
      .translation = "kjv", .book = 43, .joins = {{3, 35}, {4, 1}, {4, 2}, {4, 5}, {5, 1}}};
  const std::vector fetched{verses(3, 35, 36), verses(4, 1, 2), verses(4, 5, 5), verses(5, 1, 1)};
  EXPECT_THAT(invalid_joins(passage, passage.joins, fetched),
              ElementsAre(VerseAt{3, 35}, VerseAt{4, 5}, VerseAt{5, 1}));

  const auto slides = derive_passage_slides(passage, walk(passage, fetched), "John KJV", default_theme());
  const auto labelled = [](const char* label) { return Field(&PassageSlide::verses_label, label); };
  EXPECT_THAT(slides, ElementsAre(labelled("35"), labelled("3:36–4:2"), labelled("5"), labelled("1")));
  EXPECT_EQ(slides[1].slide.static_text(), "[36] text [1] text [2] text");
  EXPECT_EQ(text_at(slides[1].slide.elements, 1).role, TextRole::ScriptureRef);
}

TEST(Scripture, ALookupIsCutByTheThemesSplit) {
  ResolvedTheme theme = default_theme();
  // Two verses still share the first slide, so zero verses per slide sets no cap and the cut comes
  // from the lines.
  theme.slide_split = {.max_lines = 2, .verses_per_slide = 0};
  const auto slides = derive_slides_with_verses(theme_sample::passage(), theme);
  EXPECT_THAT(slides, ElementsAre(Field(&VerseSlide::verses, "16–17"), Field(&VerseSlide::verses, "18")));
  EXPECT_EQ(*text_at(slides[0].slide.elements, 1).static_text(), "John 3:16-18 KJV");

  const std::vector<Verse> eighteen{{"in other words", 3, 18}};
  // The verse built alone, with an empty reference, gets the id it had within the lookup, while
  // another translation gives another id.
  EXPECT_EQ(verse_slide("kjv", 43, eighteen, "", theme).slide.id, slides[1].slide.id);
  EXPECT_NE(verse_slide("web", 43, eighteen, "", theme).slide.id, slides[1].slide.id);
}

TEST(Scripture, VerseKeysHoldOnlyRealCoordinates) {
  // Book, chapter and verse take one byte each from the top: 43 is 0x2B, 3 is 0x03 and 16 is 0x10.
  EXPECT_EQ(VerseKey::make(43, 3, 16)->value(), 0x2B0310U);
  EXPECT_EQ(VerseKey::from_u32(0x2B0310), VerseKey::make(43, 3, 16));
  // In turn: a bit above the three bytes, verse 0, book 81, chapter 151 and verse 177.
  for (const std::uint32_t value : {0x12B0310, 0x2B0300, 0x510101, 0x019701, 0x0101B1})
    EXPECT_FALSE(VerseKey::from_u32(value));
}

}  // namespace
}  // namespace qlm_domain::passage
