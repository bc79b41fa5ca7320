// The heard strip in the assembled console: under the scripture deck, a click previews the
// suggestion in the deck, Return in the search field takes it live and Escape drops it, and working
// the deck by hand gives Return back to the deck.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "models/listen/heard_strip_model.h"
#include "models/listen/listen_model.h"
#include "models/live/live_model.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/engine/sample_library.h"

namespace qlm {
namespace {

using qlm_test::message;
using qlm_test::Target;

pb::Event heardJohn(std::uint64_t id, std::uint32_t verse) {
  return message<pb::Event>(fmt::format(
      "scripture_suggested {{ id: {} source: SOURCE_SPOKEN_REFERENCE heard: 'john three' candidates {{ reference {{ "
      "book: 43 chapter: 3 from_verse: {} to_verse: {} }} score: 0.9 }} }}",
      id, verse, verse));
}

class ListenInTheDock : public qlm_test::AppTest {
 protected:
  void SetUp() override {
    qlm_test::install_bibles(engine);
    // Set up before, so that a status that hears brings the strip.
    QFile preferences(fromPath(engine.folder() / "preferences.json"));
    ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
    preferences.write(QJsonDocument(QJsonObject{{ListenModel::setUpBeforeKey, true}}).toJson());
    preferences.close();
    launch();
    ui.click("companion-dock-pill-scripture");
    listen().handle(message<pb::Event>("listen_status_changed { status { state: STATE_LISTENING } }"));
    ASSERT_TRUE(ui.waitFor("heard-strip"));
  }

  ListenModel& listen() const { return *app().models.listen; }
  HeardStripModel& heard() const { return *app().models.heard; }
  [[nodiscard]] bool wentLive(const QString& label) const {
    const auto& recent = live().state.recentScripture();
    return !recent.empty() && qs(recent.front().label()).startsWith(label);
  }
};

TEST_F(ListenInTheDock, ReturnTakesTheArmedSuggestionAndEscapeDropsIt) {
  heard().handle(heardJohn(1, 16));
  ASSERT_TRUE(ui.waitFor("heard-row-1"));
  ui.screenshot("listen-dock-strip");

  ui.click("heard-row-1");
  EXPECT_TRUE(ui.waitForText("companion-dock-search", "John 3:16"));
  EXPECT_TRUE(ui.hasKeyboard("companion-dock-search"));
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitForGone("heard-row-1"));
  EXPECT_TRUE(ui.waitUntil([&] { return wentLive("John 3:16"); }));

  heard().handle(heardJohn(2, 17));
  ui.click("heard-row-2");
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("heard-row-2"));
  // Escape went to the strip, so the search keeps its text.
  EXPECT_EQ(ui.text("companion-dock-search"), "John 3:17");
}

TEST_F(ListenInTheDock, WorkingTheVersesByHandGivesReturnBackToTheDeck) {
  heard().handle(heardJohn(3, 16));
  ui.click("heard-row-3");
  ASSERT_EQ(heard().armedID(), 3U);
  ui.press(Qt::Key_Down);
  EXPECT_EQ(heard().armedID(), std::nullopt);
  ui.press(Qt::Key_Return);
  // The deck took its own selection; the suggestion stays.
  EXPECT_TRUE(ui.waitUntil([&] { return wentLive("John 3:17"); }));
  EXPECT_EQ(heard().suggestions->size(), 1U);

  // Typing folds the strip; emptying the field opens it again.
  ui.type("ps");
  EXPECT_TRUE(ui.waitFor("heard-folded"));
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("heard-folded"));

  // The slot shows only under the scripture deck.
  ui.click("companion-dock-pill-songs");
  EXPECT_TRUE(ui.waitForGone("heard-strip"));
  ui.click("companion-dock-pill-scripture");
  EXPECT_TRUE(ui.waitFor("heard-strip"));
}

TEST_F(ListenInTheDock, KeepsTheWholeStripInsideTheDockOfASmallWindow) {
  for (const std::uint64_t rows : {3, 5}) {
    SCOPED_TRACE(rows);
    launch({1024, 640});
    ui.click("companion-dock-pill-scripture");
    listen().handle(message<pb::Event>("listen_status_changed { status { state: STATE_LISTENING } }"));
    for (std::uint64_t id = 1; id <= rows; ++id) heard().handle(heardJohn(id, 15 + std::uint32_t(id)));
    ASSERT_TRUE(ui.waitFor(QString("heard-row-%1").arg(rows)));
    ui.screenshot(QString("listen-small-%1").arg(rows));
    const QRect dock = ui.rect("library-card");
    EXPECT_TRUE(dock.contains(ui.rect("heard-strip"))) << rows;
  }
}

TEST_F(ListenInTheDock, RecaptionsTheStripInTheTranslationTheDeckTurnsTo) {
  heard().handle(heardJohn(4, 16));
  ASSERT_TRUE(ui.waitFor("heard-row-4"));
  const QString inKjv = ui.text("heard-row-4");
  EXPECT_TRUE(inKjv.contains("only begotten Son")) << utf8(inKjv);
  ui.click("scripture-deck-translations-1");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.text("heard-row-4") != inKjv && ui.text("heard-row-4").contains("John 3:16"); }))
      << utf8(ui.text("heard-row-4"));
}

TEST_F(ListenInTheDock, ThePaletteFindsListensSettingsAndOpensThePaneOnTheRow) {
  ui.press(Qt::CTRL | Qt::Key_K).type("offline speech");
  ASSERT_TRUE(ui.waitFor("palette-row-setting:listen-offline"));
  ui.click("palette-row-setting:listen-offline");
  ASSERT_TRUE(ui.waitFor("listen-settings"));
  EXPECT_TRUE(ui.isSelected("listen-settings-files-row"));
}

}  // namespace
}  // namespace qlm
