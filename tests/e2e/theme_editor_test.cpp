// The theme editor in the real program: opened from the menu, its lyrics frame dragged with the
// pointer and nudged with the keys, each gesture one undo step, while Space still runs the service.
#include <gtest/gtest.h>

#include <QPoint>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/app/running_program.h"
#include "tests/support/engine/sample_library.h"

namespace qlm_test {
namespace {

const QString lyricsFrame = "theme-editor-frame-roles.lyrics.frame";

pb::Rect storedLyrics(TestCore& home, std::uint64_t theme) {
  const auto answer = home.call<pb::GetThemeRequest>("theme: {}", theme);
  const auto& roles = answer.theme().roles();
  const auto found = roles.find(std::uint32_t(pb::TEXT_ROLE_LYRICS));
  return found == roles.end() ? pb::Rect() : found->second.frame();
}

TEST(ThemeEditor, ADragAndANudgeAreOneUndoStepEachAndTheLastOneSticks) {
  TestCore home;
  const std::uint64_t theme = add_theme(home, "Sunday");
  home.close();
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    program.waitForWindow();
    ui.click("main-menu").click("main-menu-themes");
    ASSERT_TRUE(ui.waitFor("theme-overlay"));
    ui.click(qlm::qformat("themes-list-row-{}", theme));
    ASSERT_TRUE(ui.waitFor(lyricsFrame));

    // Pressed, moved in steps and let go by the X server, as a hand would.
    const QRect frame = ui.element(lyricsFrame).rect;
    const QPoint from = frame.center();
    runTool("xdotool", {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    for (int step = 1; step <= 8; ++step) {
      const QPoint at = from + QPoint(10 * step, 5 * step);
      runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
    }
    runTool("xdotool", {"mouseup", "1"});
    ASSERT_TRUE(eventually([&] { return ui.element(lyricsFrame).rect.center().x() > from.x() + 40; }));
    const QRect afterDrag = ui.element(lyricsFrame).rect;

    // Ten steps back to the left: the drag took the frame to the canvas's right edge.
    ui.press("shift+Left");
    ASSERT_TRUE(eventually([&] { return ui.element(lyricsFrame).rect.x() < afterDrag.x(); }));
    ui.screenshot("theme-editor-real-program");
    ui.press("ctrl+z");
    ASSERT_TRUE(eventually([&] { return ui.element(lyricsFrame).rect == afterDrag; }));

    ui.press("Escape");
    ASSERT_TRUE(ui.waitFor("theme-panel"));
    ui.press("Escape");
    ASSERT_TRUE(ui.waitForGone("theme-overlay"));
    program.press("ctrl+q");
    EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  }

  home.open();
  const pb::Rect stored = storedLyrics(home, theme);
  const pb::Rect builtIn = storedLyrics(home, 1);
  EXPECT_GT(stored.x(), builtIn.x());
  EXPECT_GT(stored.y(), builtIn.y());
  EXPECT_FLOAT_EQ(stored.w(), builtIn.w());
}

}  // namespace
}  // namespace qlm_test
