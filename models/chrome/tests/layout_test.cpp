/*
 * Checks the column limits, the placement of commands and panes, the stored widths, the
 * navigator's split and the settings search. The cases call the models directly, without a window,
 * and most use one chrome for the live mode and one for the prepare mode.
 */
#include <gtest/gtest.h>

#include "models/chrome/column_widths.h"
#include "models/chrome/settings_search.h"
#include "platform/desktop/preferences.h"

namespace qlm {
namespace {

using enum ChromeRegion;
constexpr WindowChromeModel console{WindowMode::live};
constexpr WindowChromeModel workshop{WindowMode::prepare};

TEST(WindowChrome, ADividerStopsAtEitherColumnsLimits) {
  EXPECT_EQ(console.clampedDividerPosition(500, {navigator, 0, preview, 700}, 1440), 399);
  EXPECT_EQ(console.clampedDividerPosition(500, {navigator, 0, preview, 400}, 1440), 280);
  EXPECT_EQ(console.clampedDividerPosition(0, {preview, 0, output, 1200}, 1000), 699);
  EXPECT_EQ(workshop.clampedDividerPosition(330, {editor, 0, canvas, 1000}, 1000), 579);
  EXPECT_EQ(WindowChromeModel::consoleNavigatorWidth(1500, 1, [](auto) { return std::nullopt; }), 596);
}

TEST(WindowChrome, PlacesEveryCommandAndEveryPaneInBothModes) {
  EXPECT_TRUE(WindowChromeModel::isTotal());
  EXPECT_TRUE(workshop.panes(preview).empty());
  EXPECT_EQ(workshop.panes(outputsDrawer).front().pane, ChromePane::outputSettings);
  // The drawer keeps no dragged width, yet its thickness still passes through the clamp, here
  // unchanged.
  EXPECT_FALSE(console.keepsDraggedWidth(outputsDrawer));
  EXPECT_EQ(console.clampedThickness(outputsDrawer, 123, 1000), 123);
  for (const auto& chrome : {console, workshop}) {
    EXPECT_EQ(chrome.placement(ChromeCommand::newPlaylist), ChromePlacement(navigator));
    EXPECT_EQ(chrome.placement(ChromeCommand::editSong), ChromePlacement(TitleBarItem::commandBar));
    EXPECT_EQ(chrome.placement(ChromeCommand::switchMode), ChromePlacement(TitleBarItem::modeSwitch));
    EXPECT_EQ(chrome.placement(ChromeCommand::openOutputs), ChromePlacement(TitleBarItem::outputs));
  }
}

TEST(ColumnWidths, AreKeptByModeAndFittedToTheScreen) {
  Preferences preferences;
  ColumnWidthStore store(preferences);
  // The navigator keeps no width in the live mode, so the call reports false and stores nothing.
  EXPECT_FALSE(store.record(400, navigator, console));
  store.record(900, output, console);
  store.record(480, preview, console);
  store.record(100, navigator, workshop);
  // 900 was stored as given; the limit of 720 comes from reading it for a work area of 1440.
  // Likewise the 100 below is read as 280.
  EXPECT_EQ(store.keptWidth(output, console, 1440), 720);
  EXPECT_EQ(store.keptWidth(navigator, workshop, 1440), 280);

  // Forgetting one column must leave the others in the same mode's object untouched, which the
  // preview's 480 shows.
  store.record(std::nullopt, output, console);
  EXPECT_EQ(store.keptWidth(output, console, 1440), std::nullopt);
  EXPECT_EQ(store.keptWidth(preview, console, 1440), 480);
}

TEST(NavigatorSplit, KeepsBothPanesUsable) {
  // 400 is less than both minimums together, so the 0.9 has no effect. In 800, a tenth would be 80
  // and is raised to 173, NaN falls back to one half, and 700 is cut to 500 to leave the library
  // its 300.
  EXPECT_NEAR(NavigatorSplit::playlistHeight(400, 0.9), 146.3, 0.05);
  EXPECT_EQ(NavigatorSplit::playlistHeight(800, 0.1), 173);
  EXPECT_EQ(NavigatorSplit::playlistHeight(800, NAN), 400);
  EXPECT_EQ(NavigatorSplit::ratioForPlaylistHeight(700, 800), 0.625);
}

TEST(SettingsSearch, MatchesWordBeginningsInAnyOrder) {
  const SettingsSearchRow row{.name = "Auto-publish", .pane = SettingsPane::churchSync};
  // "SYNC church" is found through the pane's title, and "pub" because the hyphen starts a new
  // word.
  for (const char* query : {"auto-p", "SYNC church", "pub"}) EXPECT_TRUE(row.matches(query)) << query;
  // One word without a match is enough to fail, as with "phones", and "blish" lies inside a word
  // rather than at its beginning.
  for (const char* query : {" ", "auto phones", "blish"}) EXPECT_FALSE(row.matches(query)) << query;
}

}  // namespace
}  // namespace qlm
