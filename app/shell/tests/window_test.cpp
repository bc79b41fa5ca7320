/*
 * Checks the main window as a whole: column widths and their memory across launches, overlays,
 * notices, the menu and its keys. Each test launches the application, acts through the widgets'
 * ids and compares positions in window coordinates. At 1440 wide the columns share 1408: the
 * gutters take 8 on each side and the two dividers 8 each.
 */
#include "app/kit/controls/field.h"
#include "app/kit/controls/text.h"
#include "models/chrome/status_strip_model.h"
#include "models/live/live_model.h"
#include "tests/support/app/app_test.h"

namespace qlm {
namespace {

using WindowTest = qlm_test::AppTest;

TEST_F(WindowTest, ColumnsRestAtTheirWidthsAndRememberADrag) {
  launch();
  // The navigator takes what the other two leave: 1408 - 451 - 451 = 506.
  EXPECT_EQ(ui.rect("navigator"), QRect(8, ui.rect("output").y(), 506, ui.rect("output").height()));
  EXPECT_EQ(ui.rect("preview").width(), 451);
  EXPECT_EQ(ui.rect("output").width(), 451);
  EXPECT_EQ(ui.rect("status-strip"), QRect(0, 876, 1440, 24));

  // The first drag moves 100 from the navigator to the preview, 451 to 551. The second moves 40
  // from the output to the preview, giving 591 and 411.
  ui.dragBy("column-divider-0", {-100, 0}).dragBy("column-divider-1", {40, 0});
  ui.dragBy("navigator-split-divider", {0, -60});
  const int dividerTop = ui.rect("navigator-split-divider").y();

  // No size is passed, so the window must come back at its remembered one, and the columns with
  // it.
  launch({});
  EXPECT_TRUE(ui.waitUntil([&] { return session->window()->size() == QSize(1440, 900); }));
  EXPECT_EQ(ui.rect("preview").width(), 591);
  EXPECT_EQ(ui.rect("output").width(), 411);
  EXPECT_EQ(ui.rect("navigator-split-divider").y(), dividerTop);

  // The reset gives the output its 451 again. The preview keeps the dragged 591, so the navigator
  // pays the 40 and falls from 406 to 366.
  ui.doubleClick("column-divider-1");
  EXPECT_EQ(ui.rect("output").width(), 451);
  EXPECT_EQ(ui.rect("preview").width(), 591);
}

TEST_F(WindowTest, TheEditorKeepsTheConsolesNavigatorWidthUntilItIsDragged) {
  launch();
  ui.click("mode-prepare");
  EXPECT_FALSE(ui.exists("output"));
  EXPECT_EQ(ui.rect("navigator").width(), 506);
  EXPECT_EQ(ui.rect("canvas").width(), 420);

  // The navigator is asked for 506 - 400 = 106 and stops at 280. The canvas is asked for 470 and
  // stays at 420.
  ui.dragBy("column-divider-0", {-400, 0}).dragBy("column-divider-1", {-50, 0});
  EXPECT_EQ(ui.rect("canvas").width(), 420);
  // The width dragged in the editor must not reach the console, and must still be there on the way
  // back.
  ui.click("mode-live");
  EXPECT_EQ(ui.rect("navigator").width(), 506);
  ui.click("mode-prepare");
  EXPECT_EQ(ui.rect("navigator").width(), 280);
}

TEST_F(WindowTest, ASmallWindowNarrowsThePreviewBeforeTheOutput) {
  launch({1024, 640});
  // The columns share 1024 - 16 - 16 = 992. The navigator and the preview stand at their floors,
  // 280 and 300, and the output gets the remaining 412.
  EXPECT_EQ(ui.rect("navigator").width(), 280);
  EXPECT_EQ(ui.rect("preview").width(), 300);
  EXPECT_EQ(ui.rect("output").width(), 412);
}

TEST_F(WindowTest, OverlaysDisplaceEachOtherAndLeaveTheOutputColumnUsable) {
  launch();
  OverlayHost& overlays = app().window().overlays;
  bool wasDisplaced = false;
  overlays.define(ConsoleOverlay::trashSheet, {.content = [] { return ui::text("Sure?"); },
                                               .sheetWidth = 400,
                                               .onDisplaced = [&] { wasDisplaced = true; }});
  overlays.define(ConsoleOverlay::settings, {.content = [] { return ui::box(); }});

  overlays.present(ConsoleOverlay::trashSheet);
  overlays.present(ConsoleOverlay::settings);
  EXPECT_TRUE(wasDisplaced);
  EXPECT_FALSE(ui.exists("trash-sheet-overlay"));
  const QRect output = ui.rect("output");
  // The overlay starts at the window's edge, not at the gutter, and ends where the output begins:
  // 1440 - 8 - 451 = 981.
  EXPECT_EQ(ui.rect("settings-overlay"), QRect(0, output.y(), output.x(), output.height()));

  // The editor has no output column to keep free, so the same overlay now spans the window.
  ui.click("mode-prepare");
  EXPECT_EQ(ui.rect("settings-overlay").width(), 1440);
  ui.press(Qt::Key_Escape);
  EXPECT_FALSE(overlays.isConsoleCovered());
  // With nothing left open there is no Escape to take.
  EXPECT_FALSE(overlays.takeEscape());
}

TEST_F(WindowTest, ToastsAndChipsOfferTheirUndo) {
  launch();
  int undone = 0;
  live().toast.show({.name = "Amazing Grace", .action = "moved to Trash", .undo = [&] { undone += 1; }});
  app().models.statusStrip->reportTrashed("Notices", [&] { undone += 10; });
  app().reportRefusal({.message = "the disk is full"});
  EXPECT_EQ(ui.text("toast-text"), "Amazing Grace moved to Trash");
  EXPECT_NEAR(ui.rect("toast").center().x(), 720, 1);
  EXPECT_EQ(ui.text("status-chip-failed-command"), "Command failed: the disk is full");
  ui.screenshot("shell-notices");

  ui.click("toast-undo").click("status-chip-trashed-action");
  // The undos add 1 and 10, so 11 proves that each ran exactly once.
  EXPECT_EQ(undone, 11);
  EXPECT_FALSE(ui.exists("toast"));
  EXPECT_FALSE(ui.exists("status-chip-trashed"));
}

TEST_F(WindowTest, TheMenuItsKeysAndTheCloseBoxAllQuit) {
  launch();
  ui.click("main-menu");
  ui.screenshot("shell-menu");
  // The phones pane is always there, and with it the menu's way to the settings.
  EXPECT_TRUE(ui.exists("main-menu-settings"));
  ui.click("main-menu-quit").press(Qt::CTRL | Qt::Key_Q);
  session->window()->close();
  // One request each from the menu item, the key and the close box.
  EXPECT_EQ(quitRequests, 3);
}

TEST_F(WindowTest, TheEditMenuActsOnTheFieldBeingTypedIn) {
  launch();
  const ui::State<QString> typed;
  app().window().mount(ConsoleSlot::stripAccessory, ui::boundField(typed).id("field").width(100));
  ui.click("field").type("abc");
  // Had the menu taken the keyboard for good, Select All would miss the field and "x" would be
  // added to "abc" instead of replacing it.
  ui.click("main-menu").click("main-menu-edit").click("main-menu-select-all").type("x");
  EXPECT_EQ(typed(), "x");
}

}  // namespace
}  // namespace qlm
