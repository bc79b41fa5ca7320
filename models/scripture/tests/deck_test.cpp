/*
 * Drives the scripture deck as an operator would, by typing, clicking, stepping, taking live and
 * switching translation, and checks what it then shows. Requests pass through a client whose
 * answers a test can alter, which is how refusals and odd answers are staged. Clicks name rows by
 * their index on the tape, counted from zero: while the tape starts at verse 1 of a chapter, index
 * 15 is verse 16.
 */
#include <gmock/gmock.h>

#include "models/scripture/deck/scripture_deck_model.h"
#include "platform/desktop/preferences.h"
#include "tests/support/models/model_test.h"
#include "tests/support/models/tampered_core.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using testing::ElementsAre;

constexpr std::uint32_t psalms = 19;
constexpr std::uint32_t matthew = 40;
constexpr std::uint32_t john = 43;

ServiceItem readingAt(int row, const QString& title, const pb::ScriptureRef& reference) {
  return std::make_shared<ServiceListItemNode>(
      ServiceListItemNode{.title = title, .reference = reference, .itemIndex = row});
}

class ScriptureDeckTest : public qlm_test::ModelTest {
 protected:
  // Arriving without preferences opens Genesis 1:1, the place that the tests start from.
  ScriptureDeckTest() : ModelTest(Bibles::bundled) { deck.arrive(); }

  // Waits until the lookup has finished, so a test can check the result on its next line. look()
  // alone returns before the answer has landed.
  void type(const QString& text) {
    deck.look(text);
    deck.finishLookup();
  }
  [[nodiscard]] QString selected() const { return deck.selection().caption(); }
  [[nodiscard]] QString tapeEnds() const {
    return deck.tape().verses().front().reference() + " to " + deck.tape().verses().back().reference();
  }
  // Gives requests of this one kind a not-found status and lets the others through.
  void refuse(pb::Request::KindCase kind) {
    client.setTamper([kind](const pb::Request& request, pb::Response& response) {
      if (request.kind_case() == kind) response.set_status(pb::Response::QLM_ERR_NOT_FOUND);
    });
  }

  // Declared before the deck, which holds on to it, so it is built first and destroyed last.
  TamperedCore client{core};
  ScriptureDeckModel deck{client};
};

TEST_F(ScriptureDeckTest, TypedReferencesLandOnTheirVerses) {
  EXPECT_EQ(selected(), "Genesis 1:1");
  // Typed text, selected verses, header title. The last two can differ: a title names just the
  // first run, keeps a verse past the chapter's end (99, where the selection falls back to 36),
  // and names a chapter whole where the selection takes its first verse.
  const std::array<QString, 3> cases[] = {{"jn 3:16", "John 3:16", "John 3:16"},
                                          {"1 cor 13:4-7", "1 Corinthians 13:4-7", "1 Corinthians 13:4-7"},
                                          {"john 3:16-17, 20", "John 3:16-17, 20", "John 3:16-17"},
                                          {"Phillipians 4:13", "Philippians 4:13", "Philippians 4:13"},
                                          {"jn 3:99", "John 3:36", "John 3:99"},
                                          {"john 11", "John 11:1", "John 11"},
                                          {"matt", "Matthew 1:1", "Matthew 1"}};
  for (const auto& [typed, verses, title] : cases) {
    deck.look(typed);
    EXPECT_TRUE(eventually([&] { return selected() == verses; })) << utf8(typed + " gave " + selected());
    EXPECT_EQ(deck.headerTitle(0), title);
    EXPECT_EQ(deck.query(), typed);
    // The scroll must aim at the first selected row, wherever the chapter has put it.
    EXPECT_EQ(deck.pendingScroll(), (TapeScroll{deck.selection().first()->index, TapeScroll::Intent::seat}));
  }
}

TEST_F(ScriptureDeckTest, WordsListHitsAndHalfAReferenceLeavesTheChapter) {
  type("so loved the world");
  ASSERT_TRUE(deck.search->showsHits());
  EXPECT_THAT(deck.search->hits, testing::Contains(testing::Property(&ScriptureSearchRow::id, "43:3:16")));
  EXPECT_EQ(deck.passageText(scriptureRef("kjv", john, 3, {16, 16})), "John 3:16 KJV");
  // While hits are shown there is no run of verses to take, and the tape cannot grow.
  EXPECT_THAT(deck.selectionRunRefs(), testing::IsEmpty());
  EXPECT_FALSE(deck.extendTape(TapeEnd::back, true));

  type("love");
  EXPECT_THAT(utf8(deck.search->caption()), testing::MatchesRegex("Showing [0-9]+ of [0-9]+ for “love”."));
  type("zzyzx");
  EXPECT_EQ(deck.search->caption(), "No verses match “zzyzx”.");
  // Psalms has 150 chapters, so this reads as a reference but opens nothing. The search ends and
  // the chapter from before stays.
  type("Psa 151");
  EXPECT_FALSE(deck.search->isSearching());
  EXPECT_EQ(selected(), "Genesis 1:1");
}

TEST_F(ScriptureDeckTest, ASlowLookupNeverLandsOnWhatTheOperatorMovedTo) {
  std::atomic<int> answered = 0;
  // Counts the parse requests and alters nothing. The counter is atomic because the test spins on
  // it while the lookup is answered elsewhere.
  client.setTamper([&](const pb::Request& request, auto&) { answered += request.has_parse_reference(); });
  deck.look("jn 3:16");
  while (answered == 0) std::this_thread::yield();
  // Index 4 is Genesis 1:5. The answer for John 3:16 may be ready by now but must not replace this
  // click.
  deck.clickVerse(4, VerseClick::plain);

  // The queue answers in order, so the first text has had its turn once the second shows.
  deck.look("zzyzx");
  ASSERT_TRUE(eventually([&] { return deck.search->isSearching(); }));
  EXPECT_EQ(selected(), "Genesis 1:5");
  EXPECT_EQ(deck.headerTitle(0), "Genesis 1:1");
}

TEST_F(ScriptureDeckTest, TheTapeHoldsThreeChaptersAndTheSelectionStaysOnItsVerse) {
  // Nothing comes before Genesis 1, so the front cannot grow.
  EXPECT_FALSE(deck.extendTape(TapeEnd::front, true));
  type("jn 3:16");
  EXPECT_TRUE(deck.extendTape(TapeEnd::front, false));
  EXPECT_TRUE(deck.extendTape(TapeEnd::back, false));
  // Three chapters are the limit. With false the tape refuses a fourth; with true, as below, it
  // drops the chapter at the far end to make room.
  EXPECT_FALSE(deck.extendTape(TapeEnd::back, false));
  EXPECT_EQ(tapeEnds(), "John 2:1 to John 4:54");
  EXPECT_EQ(deck.headerTitle(0), "John 2");

  EXPECT_TRUE(deck.extendTape(TapeEnd::back, true));
  EXPECT_EQ(tapeEnds(), "John 3:1 to John 5:47");
  EXPECT_EQ(selected(), "John 3:16");
  // With John 2 gone the tape starts at John 3:1, so verse 16 is at index 15. Behind the 25 verses
  // of John 2 it was at 40.
  EXPECT_EQ(deck.pendingScroll()->index, 15);

  // This time John 3 is dropped, and the selection and its pending scroll go with it.
  EXPECT_TRUE(deck.extendTape(TapeEnd::back, true));
  EXPECT_TRUE(deck.selection().isEmpty());
  EXPECT_EQ(deck.pendingScroll(), std::nullopt);
}

TEST_F(ScriptureDeckTest, ClicksBuildRunsWithinOneChapter) {
  type("jn 3:16");
  deck.extendTape(TapeEnd::back, false);
  // John 3 has 36 verses, so it fills indexes 0 to 35 and John 4 starts at 36. Index 17 is 3:18
  // and index 29 is 3:30.
  deck.clickVerse(17, VerseClick::extend);
  deck.clickVerse(29, VerseClick::toggle);
  // Index 50 is John 4:15. A run cannot leave its chapter, so this one stops at 3:36.
  deck.clickVerse(50, VerseClick::extend);
  EXPECT_EQ(deck.query(), "John 3:16-18, 30-36");
  EXPECT_EQ(deck.selectionPassageText(), "John 3:16-18, 30-36 KJV");
  EXPECT_EQ(deck.selectionRunRefs().size(), 2);
  // Two runs do not fit into one reference, so there is nothing to drag.
  EXPECT_FALSE(deck.selectionDragRef());

  // A toggle in another chapter starts a new selection there instead of adding to the old one.
  deck.clickVerse(50, VerseClick::toggle);
  EXPECT_EQ(selected(), "John 4:15");
  deck.clickVerse(50, VerseClick::toggle);
  EXPECT_TRUE(deck.selection().isEmpty());
  EXPECT_TRUE(deck.selectOpenReading());
  EXPECT_EQ(selected(), "John 3:16");
}

TEST_F(ScriptureDeckTest, ArrowsCrossChaptersAndStopAtTheEndsOfTheBible) {
  QStringList previewed;
  deck.previewVerseChanged.connect(&deck,
                                   [&](const ScriptureVerseRow& verse) { previewed << verse.reference(); });
  // No verse comes before Genesis 1:1. The failed step also announces no preview, as the list at
  // the end shows.
  EXPECT_FALSE(deck.moveSelection(-1));
  type("mal 4:6");
  EXPECT_TRUE(deck.moveSelection(1));
  // The run grows to Matthew 1:2 but still begins at 1:1, so no new preview is announced.
  deck.clickVerse(deck.selection().first()->index + 1, VerseClick::extend);
  type("rev 22:21");
  EXPECT_FALSE(deck.moveSelection(1));
  EXPECT_THAT(previewed, ElementsAre("Malachi 4:6", "Matthew 1:1", "Revelation 22:21"));
}

TEST_F(ScriptureDeckTest, ATakeMovesOnUnlessItIsRefused) {
  type("jn 3:16-17");
  pb::OnAir onAir;
  // Stands in for the engine's report: whatever is triggered becomes what the deck reads back as
  // on air.
  client.setTamper([&](const pb::Request& request, auto&) {
    if (request.has_trigger()) *onAir.mutable_scripture() = request.trigger().scripture();
  });
  deck.onAir = [&] { return onAir; };
  ASSERT_TRUE(deck.takeSelectionLive());
  EXPECT_EQ(selected(), "John 3:17");

  // The take left verse 17 selected. Extending back to index 15 makes the pair 16-17 again, one
  // card for each verse.
  deck.clickVerse(15, VerseClick::extend);
  const auto cards = deck.queueRows();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0].label, "John 3:16-17 KJV (1/2)");
  EXPECT_TRUE(cards[0].body.startsWith("[16] For God so loved"));
  EXPECT_EQ(cards[0].badge, PreviewQueueRow::Badge::live);
  // Once what is on air belongs to a playlist, the deck no longer counts its own verse as live.
  onAir.set_playlist(7);
  EXPECT_FALSE(deck.isLiveVerse(*deck.selection().first()));

  refuse(pb::Request::kTrigger);
  EXPECT_FALSE(deck.takeSelectionLive());
  EXPECT_EQ(selected(), "John 3:16-17");
  EXPECT_EQ(deck.notice(), "The request was refused (qlmErrNotFound).");
}

TEST_F(ScriptureDeckTest, ATranslationSwitchKeepsTheReadersPlace) {
  type("ps 23:4 kjv");
  // The selected verse 4 is kept, though the index passed is 0.
  deck.setTranslation("web", 0);
  EXPECT_EQ(deck.selection().first()->verse, 4);
  EXPECT_TRUE(deck.tape().at(0)->text.contains("Yahweh"));
  EXPECT_EQ(engine.call<pb::GetSettingsRequest>().settings().at("scripture.default_translation"), "web");

  deck.extendTape(TapeEnd::front, false);
  // Psalm 22 now stands in front, so index 9 is 22:10. That row sets the place, not the selection
  // left behind in Psalm 23.
  deck.setTranslation("kjv", 9);
  EXPECT_EQ(deck.selection().first()->chapter, 22);
  EXPECT_EQ(deck.selection().first()->verse, 10);

  type("jn 3:16 web");
  // With no code typed, the translation of the reading before carries on.
  type("jn 1:1");
  EXPECT_EQ(deck.translation(), "web");
}

TEST_F(ScriptureDeckTest, TheTranslationNamedIsAlwaysThatOfTheRowsShown) {
  type("ps 23:1 web");
  // With hits on show the deck names the translation that was searched, kjv. Without hits the web
  // chapter is what shows, so web is named.
  type("shepherd");
  EXPECT_EQ(deck.translation(), "kjv");
  type("zzyzx");
  EXPECT_EQ(deck.translation(), "web");

  deck.setTranslation("kjv");
  EXPECT_EQ(deck.query(), "zzyzx");
  EXPECT_TRUE(deck.tape().at(0)->text.contains("LORD"));
  // KJV has no match for this word and WEB has, so hits after the switch show that the search was
  // run again.
  type("Yahweh");
  EXPECT_FALSE(deck.search->showsHits());
  deck.setTranslation("web");
  EXPECT_TRUE(deck.search->showsHits());
}

TEST_F(ScriptureDeckTest, AChapterThatDoesNotOpenLeavesNoVersesOfAnotherTranslationToTake) {
  type("jn 3:16");
  refuse(pb::Request::kGetPassage);
  // Verses of the old translation must not stay under the new name, so the refused chapter leaves
  // the tape empty.
  deck.setTranslation("web");
  EXPECT_TRUE(deck.tape().isEmpty());
  EXPECT_TRUE(deck.notice());
  EXPECT_EQ(deck.placeholder(),
            ScriptureDeckPlaceholder(ScriptureEmptyState::chapterDidNotOpen("John 3:16")));

  client.setTamper([](const pb::Request& request, pb::Response& response) {
    // The answer is a oneof, so setting another kind removes the passage while the status still
    // reports success.
    if (request.has_get_passage()) response.mutable_list_translations();
  });
  deck.setTranslation("kjv");
  EXPECT_TRUE(deck.tape().isEmpty());
  EXPECT_EQ(deck.notice(), "Core answered something other than a passage.");
  type("Psa 151");
  EXPECT_EQ(deck.placeholder(), ScriptureDeckPlaceholder(ScriptureEmptyState::notAReference()));
}

TEST_F(ScriptureDeckTest, ATranslationWithoutTheBookOffersTheWayBack) {
  client.setTamper([](const pb::Request& request, pb::Response& response) {
    if (!request.has_list_translations()) return;
    auto& books = *response.mutable_list_translations()->mutable_translations(1)->mutable_books();
    // Removes the first 39 books, Genesis to Malachi, from the second translation listed, which is
    // WEB here.
    books.DeleteSubrange(0, matthew - 1);
  });
  // The tamper touches just new answers, so the list must be asked for again.
  deck.reloadTranslations();
  EXPECT_EQ(deck.missingBookNote("web"), "No Genesis in WEB");
  deck.setTranslation("web");
  EXPECT_EQ(std::get<ScriptureBookMissing>(deck.placeholder()).backTitle(), "Back to KJV");
  EXPECT_TRUE(deck.tape().isEmpty());
  deck.setTranslation("kjv");
  EXPECT_EQ(selected(), "Genesis 1:1");
}

TEST_F(ScriptureDeckTest, FollowsThePlaylistsReadingThroughItsEdits) {
  const auto psalm = scriptureRef("web", psalms, 23, {2, 3});
  const auto gospel = scriptureRef("kjv", john, 1, {5, 5});
  deck.setPlan({readingAt(0, "Gospel", gospel), readingAt(1, "Psalm", psalm)});
  deck.followPlaylistItem(psalm, "Psalm");
  EXPECT_EQ(deck.translation(), "web");
  // The reading is verses 2-3: index 0 is verse 1 and outside it, index 2 is verse 3 and inside.
  EXPECT_FALSE(deck.tape().at(0)->isInPlan);
  EXPECT_TRUE(deck.tape().at(2)->isInPlan);

  deck.clickVerse(5, VerseClick::plain);
  // The same readings in another order: the operator's click on verse 6 must survive.
  deck.setPlan({readingAt(0, "Psalm", psalm), readingAt(1, "Gospel", gospel)});
  EXPECT_EQ(deck.selection().first()->verse, 6);
  // The followed reading has left the plan, so the deck turns to the one that remains.
  deck.setPlan({readingAt(0, "Other psalm", scriptureRef("web", psalms, 24, {1, 1}))});
  EXPECT_EQ(deck.headerTitle(0), "Other psalm");

  type("jn 3:16");
  // Clearing the text leads back to the plan's reading in Psalm 24, not to John 3:16.
  type("");
  EXPECT_TRUE(deck.atRest());
  EXPECT_EQ(deck.selection().first()->chapter, 24);
  deck.setPlan({});
  EXPECT_EQ(deck.placeholder(), ScriptureDeckPlaceholder(ScriptureEmptyState::noPassages()));
}

TEST_F(ScriptureDeckTest, ArrivesWhereItWasLastReadingWhenItHasPreferences) {
  Preferences preferences;
  // This deck lives for one statement, so the next one can know the place just from the
  // preferences.
  ScriptureDeckModel(core, &preferences).open(scriptureRef("web", john, 3, {16, 16}), "");
  ScriptureDeckModel next(core, &preferences);
  next.arrive();
  EXPECT_EQ(next.selectionPassageText(), "John 3:16 WEB");

  // A chapter of 1e12 does not fit into 32 bits, so the stored place is unusable and the deck
  // falls back to Genesis 1:1.
  preferences.set("scripture.last_position", QJsonObject{{"book", 43}, {"chapter", 1e12}});
  next.arrive();
  EXPECT_EQ(next.selection().caption(), "Genesis 1:1");
}

}  // namespace
}  // namespace qlm
