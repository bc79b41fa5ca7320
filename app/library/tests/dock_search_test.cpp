/*
 * Drives the dock's shared search field over two decks that record what reaches them, with a test
 * clock in place of real time. Typed text passes through the field to the deck in front, after
 * `DockSearch::queryDelay` or at once on Return. Queries and Returns go into the same `heard`
 * list, so one comparison checks both their content and their order.
 */
#include "app/kit/layout/stacks.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/library/dock/deck.h"
#include "models/live/live_model.h"
#include "tests/support/models/model_test.h"
#include "tests/support/qt_test.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using namespace qlm_test;

struct RecordingDeck final : Deck {
  QWidget* view() override { return ui::box(); }
  void setQuery(const QString& query) override { heard << query; }
  // With `colonAfter` unset the comparison is false for any text and the space stays a space. Set
  // to "jn 3", a space typed after exactly that text gives "jn 3:".
  std::optional<QString> spaceTypedAfter(const QString& text) const override {
    return text == colonAfter ? std::optional(text + ':') : std::nullopt;
  }
  bool returnPressed() override {
    heard << "Return";
    return true;
  }

  std::optional<QString> colonAfter;
  QStringList heard;
};

class DockSearchTest : public ModelTest {
 protected:
  DockSearchTest() {
    scripture.colonAfter = "jn 3";
    dock.install(DockDeck::scripture, scripture);
    dock.install(DockDeck::media, media);
    ui.show(dock.view(), {340, 400});
  }

  LiveModel live{core, clock};
  CompanionDockController dock{live, clock};
  RecordingDeck scripture, media;
  UiDriver ui;
};

TEST_F(DockSearchTest, AQueryWaitsForAPauseOrForReturn) {
  ui.click("companion-dock-pill-scripture").type("jn 3 1");
  EXPECT_EQ(ui.text("companion-dock-search"), "jn 3:1");
  EXPECT_TRUE(scripture.heard.empty());
  clock.advance(DockSearch::queryDelay);
  // The pause has delivered "jn 3:1". Return follows the 6 with no further pause, so the waiting
  // "jn 3:16" must be delivered first and the Return after it.
  ui.type("6").press(Qt::Key_Return);
  EXPECT_EQ(scripture.heard, (QStringList{"jn 3:1", "jn 3:16", "Return"}));
}

TEST_F(DockSearchTest, AHiddenDeckHearsNothingAndKeepsItsText) {
  ui.click("companion-dock-pill-scripture").type("ps");
  // The switch comes before the delay is over, so the "ps" still waiting must be dropped rather
  // than sent to either deck. The media deck sets no `colonAfter`, so its "jn 3 " keeps the blank.
  ui.click("companion-dock-pill-media").type("jn 3 ").press(Qt::Key_Return);
  clock.advance(DockSearch::queryDelay);
  EXPECT_EQ(media.heard, (QStringList{"jn 3 ", "Return"}));
  EXPECT_TRUE(scripture.heard.empty());
  ui.click("companion-dock-pill-scripture");
  EXPECT_EQ(ui.text("companion-dock-search"), "ps");
}

TEST_F(DockSearchTest, TheConsoleGetsItsDeckBackFromAHost) {
  dock.bringForward(DockDeck::scripture);
  int imports = 0;
  dock.lendDeckBody({.newItem = {{DockDeck::media, [&] { ++imports; }}}});
  EXPECT_FALSE(ui.exists("library-new"));
  // Only the media deck was lent a new-item action, so the button appears with that deck and not
  // with scripture.
  ui.click("companion-dock-pill-media").click("library-new");
  EXPECT_EQ(imports, 1);
  dock.reclaimDeckBody();
  EXPECT_EQ(dock.deck(), DockDeck::scripture);
}

}  // namespace
}  // namespace qlm
