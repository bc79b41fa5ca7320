// Running a service in the real program: keys and clicks through the X server, judged by what the
// audience screen shows, and screens set up in the drawer that outlast a restart.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/outputs/audience_screen.h"

namespace qlm_test {
namespace {

// Each slide is one line of H's, four more than the slide before, so the strokes across the audience
// screen tell which slide is up.
constexpr int lettersPerStep = 4;

// Slides count from 1; 0 is a screen without words.
bool shows(int slide) {
  return eventually([&] { return audienceStrokes() == 2 * lettersPerStep * slide; });
}

void quit(RunningProgram& program) {
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

class RunningAService : public testing::Test {
 protected:
  RunningAService() {
    std::vector<std::string> verses;
    for (const int steps : {1, 2, 3}) verses.emplace_back(steps * lettersPerStep, 'H');
    add_playlist(home, "Sunday", {song_item(add_song(home, sample_song("H", verses)))});
    home.close();
  }

  TestCore home;
};

TEST_F(RunningAService, KeysAndButtonsReachTheAudience) {
  RunningProgram program(home);
  RemoteDriver ui(program);
  ui.press("ctrl+o").type("Sunday").press("Return");
  ui.click("console-go-live");
  ASSERT_TRUE(shows(1)) << audienceStrokes();

  const std::vector<std::pair<const char*, int>> steps{
      {"space", 2}, {"Left", 1}, {"3", 3}, {"alt+Prior", 2}, {"shift+Right", 3}, {"b", 0},
      {"b", 3},     {"l", 0},    {"l", 3}, {"F1", 0},        {"1", 1},           {"Escape", 0}};
  for (const auto& [keys, slide] : steps) {
    ui.press(keys);
    ASSERT_TRUE(shows(slide)) << keys << " gave " << audienceStrokes();
  }

  ui.press("2");
  ASSERT_TRUE(shows(2));
  ui.click("console-blank");
  EXPECT_TRUE(shows(0));
  // The button gave the keyboard back, so Space takes the next slide, which lifts the black, rather
  // than pressing the button again.
  ui.press("space");
  EXPECT_TRUE(shows(3)) << audienceStrokes();

  ui.click("console-go-dark");
  EXPECT_TRUE(ui.waitForText("console-go-dark", "Confirm: go dark"));
  ui.press("Escape");
  EXPECT_TRUE(ui.waitForText("console-go-dark", "Go dark"));
  EXPECT_TRUE(shows(3));
  ui.click("console-go-dark");
  ASSERT_TRUE(ui.waitForText("console-go-dark", "Confirm: go dark"));
  ui.click("console-go-dark");
  EXPECT_TRUE(ui.waitForText("wall-pill-state", "COVER"));
  EXPECT_TRUE(shows(0));
  ui.screenshot("running-dark");
  quit(program);
}

TEST_F(RunningAService, TheDrawersStageScreenOutlastsARestartUntilRemoved) {
  QString stageRow;
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    ui.press("ctrl+shift+o");
    QStringList rows;
    ASSERT_TRUE(eventually([&] { return !(rows = ui.identifiers().filter("output-row-")).isEmpty(); }));
    ui.click("outputs-add").click("outputs-add-stage");
    ASSERT_TRUE(eventually([&] { return ui.identifiers().filter("output-row-").size() == rows.size() + 1; }));
    for (const QString& row : ui.identifiers().filter("output-row-")) {
      if (!rows.contains(row)) stageRow = row;
    }
    ui.click(stageRow).click("output-include-menu-bar-screen");
    ui.click("output-screen").click(labelled("L").inside("output-screen-menu"));
    ASSERT_TRUE(ui.waitForText("output-detail-name", "Stage on L"));

    const QImage quiet = audienceShot({860, 240, 200, 200});
    ui.click("outputs-identify");
    EXPECT_TRUE(eventually([&] { return audienceShot({860, 240, 200, 200}) != quiet; }));
    ui.screenshot("running-identify");
    quit(program);
  }
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    ui.press("ctrl+shift+o");
    ASSERT_TRUE(ui.waitFor(stageRow)) << qlm::utf8(ui.identifiers().join(' '));
    ui.click(stageRow);
    EXPECT_TRUE(ui.waitForText("output-detail-name", "Stage on L"));
    ui.click("output-more").click("output-remove");
    EXPECT_TRUE(ui.waitForGone(stageRow));
    quit(program);
  }
  RunningProgram program(home);
  RemoteDriver ui(program);
  ui.press("ctrl+shift+o");
  ASSERT_TRUE(eventually([&] { return !ui.identifiers().filter("output-row-").isEmpty(); }));
  EXPECT_FALSE(ui.identifiers().contains(stageRow));
  quit(program);
}

}  // namespace
}  // namespace qlm_test
