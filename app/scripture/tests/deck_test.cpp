/*
 * Drives the scripture deck through the running app, from typed references to what goes on air or
 * into the playlist. The fixture opens an empty playlist in live mode with the deck showing, and
 * its helpers wait for results that arrive later. Verse ids count the tape's rows from 0,
 * beginning at the first loaded chapter, so a verse gets a new id when a chapter is put in front
 * of it.
 */
#include "app/library/dock/companion_dock_controller.h"
#include "app/scripture/deck/reading_tape.h"
#include "models/live/live_model.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"

namespace qlm {
namespace {

class ScriptureDeckView : public qlm_test::AppTest {
 protected:
  void SetUp() override {
    // The Bibles and the playlist are put into the engine before the app is launched on it.
    qlm_test::install_bibles(engine);
    const auto playlist = qlm_test::add_playlist(engine, "Sunday");
    launch();
    ASSERT_TRUE(live().catalogue.openPlaylist(playlist));
    ui.click("mode-live").click("companion-dock-pill-scripture");
  }

  [[nodiscard]] ScriptureDeckModel& deck() const { return *app().models.scriptureDeck; }
  [[nodiscard]] ReadingTape& tape() { return dynamic_cast<ReadingTape&>(*ui.widget("scripture-deck-tape")); }
  [[nodiscard]] QString topVerse() { return deck().tape().at(tape().topRow->value())->reference(); }

  // Waits for the title, since the reading may change some time after the text. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void lookUp(const QString& text, const QString& title) {
    ui.fill("companion-dock-search", text);
    ASSERT_TRUE(ui.waitForText("scripture-deck-reading-title", title));
  }
  // With nothing on air an empty reference is compared, which does not match. The book is not
  // compared, so chapter and verse must tell a test's readings apart.
  [[nodiscard]] bool goesOnAir(std::uint32_t chapter, std::uint32_t verse) {
    return ui.waitUntil([&] {
      const pb::ScriptureRef shown = live().state.onAir->value_or(pb::OnAir()).scripture();
      return shown.chapter() == chapter && shown.from_verse() == verse;
    });
  }
};

TEST_F(ScriptureDeckView, ReturnRightAfterTypingTakesTheTypedVerseAndStepsPastTheChapter) {
  ui.click("companion-dock-search").type("jn 3 35");
  EXPECT_EQ(ui.text("companion-dock-search"), "jn 3:35");
  ui.press(Qt::Key_Return);
  EXPECT_TRUE(goesOnAir(3, 35));
  EXPECT_EQ(ui.text("companion-dock-search"), "John 3:36");
  ui.screenshot("deck-live");

  // John 3 has 36 verses, so its last is row 35 and John 4:1 is row 36. Once that is live the
  // selection has moved on to 4:2, row 37.
  ui.press(Qt::Key_Down).press(Qt::Key_Return);
  EXPECT_TRUE(goesOnAir(4, 1));
  EXPECT_TRUE(ui.isSelected("scripture-verse-37"));
  EXPECT_TRUE(ui.rect("scripture-deck-tape").contains(ui.rect("scripture-verse-37")));
}

TEST_F(ScriptureDeckView, AMisspeltBookIsReadAndAVersePastTheEndLandsOnTheLast) {
  lookUp("Phillipians 4:13", "Philippians 4:13");
  EXPECT_TRUE(ui.isSelected("scripture-verse-12"));
  lookUp("jn 3:99", "John 3:99");
  // The title keeps the number as typed, while row 35 is verse 36, the last of the chapter.
  EXPECT_TRUE(ui.isSelected("scripture-verse-35"));
  EXPECT_EQ(ui.text("scripture-add-button"), "Add 1 verse");

  // Half a reference keeps the chapter that is open rather than searching for its words.
  ui.fill("companion-dock-search", "ps 151");
  // Settling first gives a search time to show its caption before the absence of one is checked.
  ui.settle();
  EXPECT_FALSE(ui.exists("scripture-deck-caption"));
  EXPECT_TRUE(ui.isSelected("scripture-verse-35"));
}

TEST_F(ScriptureDeckView, ASelectionIsQueuedAddedAndDragged) {
  lookUp("jn 11:35", "John 11:35");
  ui.click("scripture-verse-36", Qt::ControlModifier);
  // Row 36 is verse 37, so the selection has a gap. Its verses get separate queue cards, and card
  // 1 is the second of them.
  EXPECT_EQ(ui.text("companion-dock-search"), "John 11:35, 37");
  EXPECT_EQ(ui.text("scripture-add-button"), "Add 2 verses");
  ui.doubleClick("queue-card-1");
  EXPECT_TRUE(goesOnAir(11, 37));

  lookUp("1 cor 13:4-5", "1 Corinthians 13:4-5");
  EXPECT_EQ(topVerse(), "1 Corinthians 13:4");
  EXPECT_TRUE(ui.waitFor("preview-words"));
  ui.screenshot("deck-selection");
  ui.drag("scripture-verse-4", "service-list");
  // Two verses in sequence make one playlist row, while the pair with a gap below adds two, which
  // brings the count to three.
  ASSERT_TRUE(ui.waitUntil([&] { return live().playlist.rowCount() == 1; }));

  lookUp("jn 11:35", "John 11:35");
  ui.click("scripture-verse-36", Qt::ControlModifier).click("scripture-add-button");
  ASSERT_TRUE(ui.waitUntil([&] { return live().playlist.rowCount() == 3; }));
  EXPECT_EQ(live().playlist.item(2)->reference->from_verse(), 37);
}

TEST_F(ScriptureDeckView, InTheEditorADoubleClickAddsAPassageAndTakesNothingLive) {
  ui.click("mode-prepare").click("companion-dock-pill-scripture");
  lookUp("ps 23", "Psalms 23");
  ui.doubleClick("scripture-verse-1");
  ASSERT_TRUE(ui.waitUntil([&] { return live().playlist.rowCount() == 1; }));
  EXPECT_TRUE(live().playlist.item(0)->passageId);
  EXPECT_FALSE(live().state.onAir());
}

TEST_F(ScriptureDeckView, TheTapeScrollsAcrossChaptersWithoutJumping) {
  lookUp("jn 3", "John 3");
  const int firstVerseTop = ui.rect("scripture-verse-0").top();
  ui.scroll("scripture-deck-tape", -1);
  EXPECT_TRUE(ui.waitForText("scripture-deck-reading-title", "John 2"));
  // John 2 has 25 verses, so once it is loaded above, John 3:1 turns from row 0 into row 25. It
  // may move by the 66 of the scroll step, but not by the height of the new chapter.
  EXPECT_EQ(ui.text("scripture-verse-25"), "John 3:1");
  EXPECT_NEAR(ui.rect("scripture-verse-25").top(), firstVerseTop + 66, 1);

  QStringList titles;
  while (!titles.contains("John 6") && titles.size() < 500) {
    ui.scroll("scripture-deck-tape", 3);
    titles << ui.text("scripture-deck-reading-title");
  }
  // Keeps the first of each title, so the joined text shows the order in which the chapters first
  // came up.
  titles.removeDuplicates();
  EXPECT_EQ(titles.join(", "), "John 3, John 4, John 5, John 6");

  const QString place = topVerse();
  ui.click(qlm_test::labelled("WEB"));
  ui.settle();
  EXPECT_EQ(deck().translation(), "web");
  EXPECT_EQ(topVerse(), place);
}

TEST_F(ScriptureDeckView, AVerseDeepInALongChapterStaysSeatedWhileTheRestIsMeasured) {
  lookUp("ps 119:105", "Psalms 119:105");
  // A first row over 40 high is the sign that measuring has reached the rows above. Row 104 is
  // verse 105, which must still be at the top.
  EXPECT_TRUE(ui.waitUntil([&] { return tape().rectOf(0).height() > 40; }));
  EXPECT_EQ(tape().rectOf(104).top(), 0);
}

TEST_F(ScriptureDeckView, AHitOpensOnAClickAndGoesLiveOnADoubleClick) {
  ui.fill("companion-dock-search", "so loved the world");
  ASSERT_TRUE(ui.waitFor("scripture-hit-43:3:16"));
  EXPECT_FALSE(ui.exists("scripture-add-button"));
  ui.screenshot("deck-hits");
  // The id holds book, chapter and verse. Here the field stays on the verse that went live, while
  // Return in the first test moves it on to the next.
  ui.doubleClick("scripture-hit-43:3:16");
  EXPECT_TRUE(goesOnAir(3, 16));
  EXPECT_EQ(ui.text("companion-dock-search"), "John 3:16");
  EXPECT_EQ(topVerse(), "John 3:16");

  ui.fill("companion-dock-search", "zzyzx 3");
  EXPECT_TRUE(ui.waitForText("scripture-deck-caption", "No verses match “zzyzx 3”."));
}

TEST_F(ScriptureDeckView, AtRestItListsRecentAndPlannedReadings) {
  lookUp("jn 3:16", "John 3:16");
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(goesOnAir(3, 16));
  ui.press(Qt::Key_Escape);
  ASSERT_TRUE(ui.waitFor("scripture-rest-recent-row"));
  EXPECT_TRUE(ui.text("scripture-rest-recent-row").startsWith("John 3:16, For God so loved"));

  ui.hover("scripture-rest-recent-row").click("scripture-rest-add");
  ASSERT_TRUE(ui.waitUntil([&] { return live().playlist.rowCount() == 1; }));
  ui.click("companion-dock-search").press(Qt::Key_Escape);
  ASSERT_TRUE(ui.waitFor("scripture-rest-playlist-row"));
  EXPECT_EQ(ui.text("scripture-rest-playlist-name"), "Sunday");
  ui.screenshot("deck-rest");

  ui.click("scripture-rest-playlist-row");
  EXPECT_TRUE(ui.waitForText("scripture-deck-reading-title", "John 3:16"));
  EXPECT_EQ(topVerse(), "John 3:16");

  // Going to the songs first shows that a click on the playlist item brings the deck back at its
  // verse.
  ui.click("companion-dock-pill-songs").click("console-playlist-item-0");
  EXPECT_TRUE(ui.waitFor("scripture-deck-tape"));
  EXPECT_EQ(topVerse(), "John 3:16");
}

TEST_F(ScriptureDeckView, TranslationsFoldIntoAMenuAndAMissingBookOffersTheWayBack) {
  // Eleven more translations overflow the strip. The last lists Matthew alone, so Genesis, where
  // the deck stands at the start, is missing from it.
  deck().shelf.update([](TranslationShelf& shelf) {
    for (const QString code : {"asv", "bsb", "dby", "drb", "gnv", "leb", "net", "oeb", "wbt", "ylt"})
      shelf.translations.push_back({code, code});
    shelf.translations.push_back({"tnt", "Tyndale New Testament", {{40, "Matthew"}}, true});
  });
  ui.click("scripture-deck-translation-more");
  ASSERT_TRUE(ui.waitFor("scripture-deck-translation-menu"));
  ui.screenshot("deck-menu");
  ui.click("scripture-translation-menu-translation-tnt");
  EXPECT_TRUE(ui.text("scripture-book-missing").startsWith("Genesis isn't in the Tyndale New Testament."));
  EXPECT_TRUE(ui.isSelected(qlm_test::labelled("TNT")));
  ui.screenshot("deck-book-missing");

  ui.click("scripture-book-missing-back");
  EXPECT_TRUE(ui.waitForText("scripture-deck-reading-title", "Genesis 1:1"));
  // The arrows step while Tab has put the keyboard on the strip, so the focus reason matters. The
  // translation that the way back chose is the one before `web`.
  ui.widget("scripture-deck-translations")->setFocus(Qt::TabFocusReason);
  ui.press(Qt::Key_Right);
  EXPECT_EQ(deck().translation(), "web");
}

}  // namespace
}  // namespace qlm
