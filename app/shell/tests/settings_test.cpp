/*
 * Drives the settings overlay in a launched application, using one made-up pane whose callbacks do
 * nothing but count. SetUp launches first, because settings() reaches into the running
 * application, and then adds the pane. The tests open the overlay by key or by open(), click
 * through its controls, and read the two counters or the state of the widgets. TearDown quits
 * after each test.
 */
#include "app/kit/controls/text.h"
#include "app/settings/settings_rows.h"
#include "app/shell/window/settings_overlay.h"
#include "tests/support/app/app_test.h"

namespace qlm {
namespace {

class SettingsTest : public qlm_test::AppTest {
 protected:
  void SetUp() override {
    launch();
    // A made-up pane in the place of the Church sync pane.
    settings().addPane({.pane = SettingsPane::churchSync,
                        .blocks = [this] { return paneBlocks(); },
                        .badge = SettingsBadge{SettingsBadge::Kind::count, 2},
                        .onClosed = [this] { ++closings; }});
  }
  void TearDown() override { quit(); }

  SettingsOverlay& settings() { return *app().panes.settings; }

  // Ids given here come back with an ending in the tests: "early" is clicked as "early-confirm",
  // "channel" and "last" are looked up as "channel-row" and "last-row". The box 2000 high pushes
  // "last" far down, so that reaching it needs a scroll.
  std::vector<QWidget*> paneBlocks() {
    return {settingsPaneHeading("Up to date", "Checked today",
                                settingsMoreMenu("More", "more", [] { return ui::MenuItems(); })),
            settingsCard({settingsHighlight("channel", ui::text("Channel").padding(12)), settingsDivider(),
                          settingsConfirmRow({.line = "Leave early access?",
                                              .confirmTitle = "Leave",
                                              .cancelTitle = "Cancel",
                                              .identifier = "early",
                                              .confirm = [this] { ++confirmations; }})}),
            ui::box().height(2000), settingsHighlight("last", ui::text("Last"))};
  }

  // Both start at zero in each test, since GoogleTest builds a new fixture object for each.
  int closings = 0;
  int confirmations = 0;
};

TEST_F(SettingsTest, OpensOnItsFirstPaneFromTheMenuKeyAndTellsEveryPaneWhenItCloses) {
  ui.press(Qt::CTRL | Qt::Key_Comma);
  // Listen's pane is the first.
  EXPECT_TRUE(ui.exists("listen-settings"));
  ui.click("settings-pane-churchSync").click("early-confirm");
  EXPECT_EQ(confirmations, 1);
  ui.click("settings-close");
  EXPECT_FALSE(ui.exists("settings-drawer"));
  EXPECT_EQ(closings, 1);
}

TEST_F(SettingsTest, ASearchMarksItsRowAndScrollsToIt) {
  settings().open({SettingsPane::churchSync, "channel"});
  EXPECT_TRUE(ui.isSelected("channel-row"));
  ui.screenshot("shell-settings");

  // Opened again without closing, so the mark must move from one row to the other. The scroll is
  // waited for, not expected at once.
  settings().open({SettingsPane::churchSync, "last"});
  EXPECT_FALSE(ui.isSelected("channel-row"));
  EXPECT_TRUE(ui.waitUntil([&] { return ui.rect("settings-drawer").contains(ui.rect("last-row")); }));

  // Leaving the pane and coming back by its tab must drop the mark.
  ui.click("settings-pane-listen").click("settings-pane-churchSync");
  EXPECT_FALSE(ui.isSelected("last-row"));
}

}  // namespace
}  // namespace qlm
