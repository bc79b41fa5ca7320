/*
 * Drives the whole console through key presses and clicks, then checks the live state and the
 * widgets that result. Each test starts from the same fixture: a two-item playlist, live on the
 * first slide of its first song. Effects on the live state arrive later than the key press, so
 * they are mostly awaited rather than read at once. Tests that must leave the wall alone end with
 * expectWallUndisturbed, which itself advances one slide and so relies on the starting position.
 */
#include "app/commands/keyboard_surface.h"
#include "app/kit/kit.h"
#include "models/commands/command_palette_model.h"
#include "models/live/live_model.h"
#include "models/preview/preview_panes_model.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"

namespace qlm_test {
namespace {

using namespace qlm;

constexpr QKeyCombination paletteKey = Qt::CTRL | Qt::Key_K;

// The engine is filled before launch, and the playlist is opened before going live. SetUp ends
// only when the first slide is reported, so a test can press keys at once.
class ConsoleKeys : public AppTest {
 protected:
  void SetUp() override {
    install_bibles(engine);
    const auto first = add_song(engine, sample_song("Amazing Grace", {"One", "Two", "Three"}));
    const auto playlist =
        add_playlist(engine, "Sunday", {song_item(first), song_item(add_song(engine, "Doxology"))});
    // This song is in the library but not in the playlist, which leaves it for the palette to find
    // and add.
    spareSong = add_song(engine, "Be Thou My Vision");
    launch();
    ASSERT_TRUE(live().catalogue.openPlaylist(playlist));
    ASSERT_TRUE(live().transport.goLive().value());
    ASSERT_TRUE(isAt(0, 0));
  }

  // Both numbers count from zero, so {0, 1} is the second slide of the first item.
  bool isAt(int item, int slide) {
    return ui.waitUntil([&] { return live().state.current() == LivePosition{item, slide}; });
  }

  // Advances, so that whatever the keys before might have done to the wall has been reported too.
  void expectWallUndisturbed() {
    // Space must move from {0, 0} to {0, 1}; a key that had leaked through and moved the wall
    // would make this miss. The count of clearings has meaning only after countClearings.
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(isAt(0, 1));
    EXPECT_EQ(live().state.heldBadge(), std::nullopt);
    EXPECT_EQ(clearings, 0);
  }

  bool isWallClear() const {
    return std::ranges::none_of(live().state.layers(), &LiveLayerSnapshot::isActive);
  }

  // Adds one for each live state change that finds no active layer. Looking only at the end would
  // miss a clearing that the next slide had already covered.
  void countClearings() {
    live().state.liveStateCount.onChange(&app(), [this] { clearings += isWallClear(); });
  }

  std::uint64_t spareSong = 0;
  int clearings = 0;
};

TEST_F(ConsoleKeys, EachPressActsOnce) {
  // A clicked button does not keep the keyboard, or Space would press it again.
  ui.click("console-freeze");
  // The same button freezes and releases, so the first click must have landed before the second is
  // made.
  ASSERT_TRUE(ui.waitUntil([&] { return live().state.isFrozen(); }));
  ui.click("console-freeze");
  ASSERT_TRUE(ui.waitUntil([&] { return !live().state.isFrozen(); }));
  ui.press(Qt::Key_Space);
  EXPECT_TRUE(isAt(0, 1));
  // Digit keys count slides from one, so 3 goes to index 2.
  ui.press(Qt::Key_3);
  EXPECT_TRUE(isAt(0, 2));
  ui.press(Qt::ALT | Qt::Key_Left);
  EXPECT_TRUE(isAt(0, 1));
  // Down leaves the slides of this song and goes to the first slide of the next item.
  ui.press(Qt::Key_Down);
  EXPECT_TRUE(isAt(1, 0));

  const std::vector<std::pair<Qt::Key, QString>> holds{
      {Qt::Key_B, "BLACK"}, {Qt::Key_L, "COVER"}, {Qt::Key_F, "FROZEN"}};
  // Each key is a toggle: the first press must raise its badge and the second must remove it.
  for (const auto& [key, badge] : holds) {
    ui.press(key);
    EXPECT_TRUE(ui.waitUntil([&] { return live().state.heldBadge() == badge; })) << utf8(badge);
    ui.press(key);
    EXPECT_TRUE(ui.waitUntil([&] { return !live().state.heldBadge(); })) << utf8(badge);
  }
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitUntil([&] { return isWallClear(); }));
}

TEST_F(ConsoleKeys, WhateverIsOpenTakesEscapeBeforeTheWall) {
  countClearings();
  // The click on the preview comes in the middle of typing. The field must still receive the rest,
  // giving \"black lf\".
  ui.press(paletteKey).type("black").click(Target("command-palette-preview").at(0.5, 0.9)).type(" lf");
  EXPECT_EQ(ui.text("command-palette-field"), "black lf");
  ui.press(Qt::Key_Escape);
  EXPECT_FALSE(ui.exists("command-palette-box"));

  ui.press(Qt::CTRL | Qt::Key_O);
  ASSERT_TRUE(ui.waitUntil(ui::isPopoverOpen));
  ui.press(Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntil(std::not_fn(ui::isPopoverOpen)));

  ui::confirm(app().window().widget(), {.title = "Empty the trash?"});
  // B would black out the wall if it got past the dialog; the badge check at the end of the test
  // would show it.
  ui.press(Qt::Key_B).press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("confirm-dialog"));

  ui.type("?");
  EXPECT_TRUE(app().models.keyboard->isHelpPanelOpen());
  ui.press(Qt::Key_Escape);
  EXPECT_FALSE(app().models.keyboard->isHelpPanelOpen());
  expectWallUndisturbed();
}

TEST_F(ConsoleKeys, GlobalKeysWorkWhereverTheKeyboardIs) {
  ui.press(Qt::CTRL | Qt::Key_F);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.hasKeyboard("companion-dock-search"); }));
  ui.type("grace");
  // The count is taken before the shortcut, so the test does not depend on how many playlists the
  // fixture made.
  const std::size_t playlists = live().catalogue.playlists->size();
  ui.press(Qt::CTRL | Qt::ALT | Qt::Key_N);
  EXPECT_TRUE(ui.waitUntil([&] { return live().catalogue.playlists->size() == playlists + 1; }));
  // The shortcut must work from inside a text field without adding to or clearing what was typed
  // there.
  EXPECT_EQ(ui.text("companion-dock-search"), "grace");
}

TEST_F(ConsoleKeys, TheHelpListsEveryCommand) {
  ui.press(Qt::CTRL | Qt::Key_Slash);
  ASSERT_TRUE(ui.waitFor("keymap-help"));
  // Compared with the keymap itself, so a new command needs no change here but must appear in the
  // help.
  EXPECT_EQ(ui.count("keymap-help.label"), std::ssize(QlmKeymap::all()));
  EXPECT_EQ(ui.text("keymap-help.keys"), "→, Space, PageDown");
  ui.activate(ui.widget("keymap-help"));
  ui.screenshot("keymap-help");
  ui.press(Qt::CTRL | Qt::Key_Slash);
  EXPECT_TRUE(ui.waitForGone("keymap-help"));
}

TEST_F(ConsoleKeys, ThePaletteRunsCommandsAndFindsCues) {
  ui.click("command-bar");
  ui.screenshot("palette-start");
  ui.click("palette-row-cmd:Blank");
  EXPECT_TRUE(ui.waitUntil([&] { return live().state.isBlanked(); }));

  ui.press(paletteKey).type("black");
  // The row tells the present state, and running it again turns the black off.
  EXPECT_EQ(ui.text("palette-row-cmd:Blank"), "Black · on");
  ui.screenshot("palette-command");
  ui.press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitUntil([&] { return !live().state.isBlanked(); }));

  // Doxology is the second item, hence row 1. It is only selected: the wall stays on the first
  // song, as the last line of the test confirms.
  ui.press(paletteKey).press(Qt::Key_Tab).type("doxo").press(Qt::Key_Return);
  EXPECT_EQ(live().selection.selectedRows(), RowSet{1});

  // A point near the left edge lies outside the box, and a click there closes the palette.
  ui.press(paletteKey).click(Target("command-palette").at(0.02, 0.9));
  EXPECT_FALSE(ui.exists("command-palette-box"));
  expectWallUndisturbed();
}

TEST_F(ConsoleKeys, ThePaletteFindsASongAndAddsIt) {
  const QString row = qformat("palette-row-song:{}", spareSong);
  ui.press(paletteKey).type("vision");
  // The match is already selected, so Ctrl+Return adds it without an arrow key; the playlist grows
  // from two items to three.
  ASSERT_TRUE(ui.isSelected(row));
  ui.press(Qt::CTRL | Qt::Key_Return);
  ASSERT_TRUE(ui.waitUntil([&] { return live().playlist.rowCount() == 3; }));
  EXPECT_EQ(live().playlist.item(2)->songId, spareSong);

  ui.press(paletteKey).click(labelled("Songs").inside("command-palette-scopes"));
  // The library holds the two playlist songs and the spare one.
  EXPECT_EQ(ui.identifiers("palette-row-song:").size(), 3);
  // Ctrl+click adds like Ctrl+Return, and a song already in the playlist is added a second time.
  ui.click(row, Qt::ControlModifier);
  EXPECT_TRUE(ui.waitUntil([&] { return live().playlist.rowCount() == 4; }));
}

TEST_F(ConsoleKeys, ThePalettePreviewsAPassageAndTakesAVerseLive) {
  ui.press(paletteKey).type("jn 3:16-18");
  EXPECT_EQ(ui.text("palette-row-verse:43:3:16-18"), "John 3:16–18");
  ui.screenshot("palette-passage");
  ui.press(Qt::SHIFT | Qt::Key_Return);
  EXPECT_TRUE(app().models.panes->previewPane.firstLine->startsWith("For God so loved"));

  // The passage comes first, then its verses: one Down reaches verse 16 and the second verse 17.
  ui.press(paletteKey).type("jn 3:16-18").press(Qt::Key_Down).press(Qt::Key_Down).press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitUntil(
      [&] { return live().state.onAir() && live().state.onAir()->scripture().from_verse() == 17; }));
}

TEST_F(ConsoleKeys, AStageMessageIsSentFromThePaletteAndClearedFromItsChip) {
  ui.press(paletteKey).type("tell").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor("command-palette-stage-preset-4"));
  // Nothing has been typed, so sending must be refused with a visible reason.
  ui.press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitFor("command-palette-stage-refusal"));

  // Typing takes the refusal away, and the key pressed after it must leave the message text as it
  // was.
  ui.type("Two more").press(Qt::SHIFT | Qt::Key_Backtab);
  EXPECT_FALSE(ui.exists("command-palette-stage-refusal"));
  EXPECT_EQ(ui.text("command-palette-stage-quote"), "“Two more”");
  ui.press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitForText("stage-message-chip", "Stage: Two more · until cleared"));

  // Clicking the chip opens the palette directly at the stage page, with the current message named
  // there.
  ui.click("stage-message-chip");
  EXPECT_EQ(ui.text("command-palette-stage-up"), "On stage: Two more");
  ui.screenshot("palette-stage");
  ui.click("command-palette-stage-preset-1");
  // Only the start is compared, because the remaining time keeps changing.
  EXPECT_TRUE(ui.waitUntil([&] { return ui.text("stage-message-chip").startsWith("Stage: Wrap up · 0:"); }));

  ui.rightClick("stage-message-chip").click("stage-message-chip-clear");
  EXPECT_TRUE(ui.waitForGone("stage-message-chip"));
}

}  // namespace
}  // namespace qlm_test
