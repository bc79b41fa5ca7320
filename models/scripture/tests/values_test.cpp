/*
 * Checks the small value functions of scripture lookup: the colon typed by the space bar, codes at
 * the end of a reference, missing books, the folding strip, recent readings and the add button.
 * They need no engine, as each result follows from its arguments. The shelves come from one
 * helper, and the time is passed in, so the ages of readings are fixed.
 */
#include <gmock/gmock.h>

#include "models/scripture/deck/typed_lookup.h"
#include "models/scripture/scripture_rest.h"
#include "models/scripture/translation_strip.h"
#include "platform/strings.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using testing::ElementsAre;

constexpr std::uint32_t genesis = 1;

// The books are left empty, which means unknown, so such a translation counts as holding every
// book until a test fills them in.
TranslationShelf shelfOf(const QStringList& codes) {
  TranslationShelf shelf;
  for (const QString& code : codes) shelf.translations.push_back({.code = code, .name = code + " Bible"});
  return shelf;
}

TEST(SpacebarColon, FollowsOnlyABookAndAChapter) {
  // A number needs a book before it, so "3" and "1 2" give nothing, while the leading 1 of "1 John
  // 4" belongs to the book. "Psalm23" also gains its missing space.
  const std::pair<QString, std::optional<QString>> cases[] = {
      {"John 3", "John 3:"}, {"1 John 4", "1 John 4:"}, {"Psalm23", "Psalm 23:"}, {"John 3:1", {}},
      {"3", {}},             {"John", {}},              {"1 2", {}},              {"", {}}};
  for (const auto& [typed, expected] : cases) EXPECT_EQ(spacebarColon(typed), expected) << utf8(typed);
}

TEST(TranslationShelf, ReadsACodeOnlyFromTheLastOfSeveralWords) {
  const TranslationShelf shelf = shelfOf({"kjv", "web"});
  // The text is split into words and joined again, so the double space closes up. "esv" is not on
  // the shelf, so that text comes back untouched, and a lone "KJV" is not read as a code.
  EXPECT_EQ(shelf.retranslated("John  3:16 kjv", "web"), "John 3:16 WEB");
  EXPECT_EQ(shelf.retranslated("John 3:16 esv", "web"), "John 3:16 esv");
  EXPECT_EQ(shelf.typedCode("KJV"), std::nullopt);
}

TEST(TranslationShelf, OffersTheWayBackAndThreeOthersForAMissingBook) {
  TranslationShelf shelf = shelfOf({"nt", "a", "b", "c", "d", "e"});
  // "nt" now lacks Genesis, and "b" is the one that can name it. The others have no book list and
  // count as holding it, so the holders are a, b, c, d and e. Going back takes b, and the limit of
  // three leaves a, c and d.
  shelf.translations[0].books = {{40, "Matthew"}};
  shelf.translations[2].books = {{genesis, "Genesis"}};

  const auto missing = shelf.bookMissing("nt", genesis, "b");
  EXPECT_EQ(missing->title(), "Genesis isn't in the nt Bible.");
  EXPECT_EQ(missing->backTitle(), "Back to B");
  EXPECT_THAT(missing->others, ElementsAre("a", "c", "d"));
  // "nt" is not among the holders, so the way back falls to the first of them.
  EXPECT_EQ(shelf.bookMissing("nt", genesis, "nt")->back, "a");
  EXPECT_EQ(shelf.bookMissing("a", genesis, {}), std::nullopt);
}

TEST(TranslationStrip, FoldsWhatDoesNotFitButNeverTheCurrentChip) {
  const auto shown = [](int count, std::optional<int> selected, int available) {
    return TranslationStripFold::fold(count, selected, {.chip = 40, .more = 60, .available = available}).shown;
  };
  EXPECT_EQ(shown(10, 8, 400).size(), 10);
  // 280 less 60 for the "more" chip leaves 220, room for five chips of 40. With 8 selected, it
  // takes the fifth place from 4. At 20 there is room for none, yet one chip stays.
  EXPECT_THAT(shown(10, 1, 280), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_THAT(shown(10, 8, 280), ElementsAre(0, 1, 2, 3, 8));
  EXPECT_THAT(shown(10, 8, 20), ElementsAre(8));
  EXPECT_THAT(shown(1, {}, 20), ElementsAre(0));
  // No width yet means no folding.
  EXPECT_THAT(shown(3, {}, 0), ElementsAre(0, 1, 2));

  const TranslationShelf shelf = shelfOf({"kjv", "web"});
  EXPECT_EQ(TranslationStripFold::step(shelf, "kjv", 1), "web");
  EXPECT_EQ(TranslationStripFold::step(shelf, "kjv", -1), std::nullopt);
  EXPECT_EQ(TranslationStripFold::step(shelf, "web", 1), std::nullopt);
}

TEST(ScriptureRest, ListsSixDistinctReadingsWithCodesOnlyWhereTheyTellApart) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'000'000);
  // The ages sit on either side of the borders: 59 seconds is "now", 61 is "1m", 7'300 is "2h" and
  // 90'000 is "1d". The second psalm differs in case and dash alone and counts as a repeat, and
  // the blank label is skipped.
  const std::pair<const char*, int> taken[] = {
      {"John 3:16 KJV", 59},   {"John 3:16 WEB", 61}, {"Ps 1:1–2 KJV", 7'300}, {"ps 1:1-2 kjv", 7'400},
      {"Ruth 1 KJV", 90'000},  {" ", 90'001},         {"Job 1", 90'002},       {"Job 2", 90'003},
      {"Seventh 7", 90'004}};
  std::vector<pb::RecentScripture> readings;
  for (const auto& [label, secondsAgo] : taken) {
    readings.emplace_back().set_label(label);
    readings.back().set_went_live_unix_ms(now.addSecs(-secondsAgo).toMSecsSinceEpoch());
  }

  QStringList listed;
  for (const auto& row : ScriptureRest::recent(readings, shelfOf({"kjv", "web"}), now))
    listed << row.reference + ", " + row.time;
  // John 3:16 was read in two translations, so its rows keep their codes; the psalm and Ruth lose
  // theirs. Six rows are the limit, which cuts off "Seventh 7".
  EXPECT_THAT(listed, ElementsAre("John 3:16 KJV, now", "John 3:16 WEB, 1m", "Ps 1:1–2, 2h", "Ruth 1, 1d",
                                  "Job 1, 1d", "Job 2, 1d"));

  // What the heard strip shows already is left out, in every translation.
  listed.clear();
  for (const auto& row : ScriptureRest::recent(readings, shelfOf({"kjv", "web"}), now, {"John 3:16", "Job 1"}))
    listed << row.reference;
  // The exclusions make room, so "Seventh 7" now appears.
  EXPECT_THAT(listed, ElementsAre("Ps 1:1–2", "Ruth 1", "Job 2", "Seventh 7"));
}

TEST(ScriptureAddButton, NamesWhatAPressWouldDo) {
  using enum ScriptureAddButton::View;
  using ScriptureAddButton::state;
  using State = ScriptureAddButton::State;
  // With nothing to add, the second argument decides whether there is a button at all. In the
  // editor, the last one switches the title between adding and "Open"; in the console it changes
  // just the third field of the state.
  EXPECT_EQ(state(0, false, console, true), std::nullopt);
  EXPECT_EQ(state(0, true, console, true), (State{"Add to playlist", false, true}));
  EXPECT_EQ(state(1, true, console, false), (State{"Add 1 verse", true, false}));
  EXPECT_EQ(state(3, true, editor, true), (State{"Add 3 verses", true, true}));
  EXPECT_EQ(state(1, true, editor, false), (State{"Open", true, true}));
}

}  // namespace
}  // namespace qlm
