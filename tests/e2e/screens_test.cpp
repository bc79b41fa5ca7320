// The real program among the desktop's screens.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <csignal>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"

namespace qlm_test {
namespace {

constexpr int screenWidth = 1920;

class Screens : public testing::Test {
 protected:
  ~Screens() override { arrange("*L", 0, "R", screenWidth); }

  // The starred monitor is the operator's.
  static void arrange(const QString& first, int firstLeft, const QString& second = {}, int secondLeft = 0) {
    for (const char* name : {"L", "R"}) runTool("xrandr", {"--delmonitor", name});
    const auto at = [](int left) { return qlm::qformat("1920/500x1080/300+{}+0", left); };
    runTool("xrandr", {"--setmonitor", first, at(firstLeft), "screen"});
    if (!second.isEmpty()) runTool("xrandr", {"--setmonitor", second, at(secondLeft), "none"});
  }

  // The start-up logo's ground is a dark violet; the bare desktop and the console are grey or black.
  static bool showsLogo(int screenLeft) {
    // This process's own idea of the screens is out of date once they have been rearranged.
    const WId root =
        runTool("xwininfo", {"-root", "-int"}).section("Window id: ", 1).section(' ', 0, 0).toULongLong();
    const QColor ground = QGuiApplication::primaryScreen()
                              ->grabWindow(root, screenLeft + 200, 750, 1, 1)
                              .toImage()
                              .pixelColor(0, 0);
    return ground.blue() > ground.red() + 15;
  }

  TestCore home{TestCore::Start::closed};
};

TEST_F(Screens, TheAudienceGetsTheSecondScreenOnEitherSide) {
  for (const int audienceLeft : {screenWidth, 0}) {
    const int operatorLeft = screenWidth - audienceLeft;
    arrange("*L", operatorLeft, "R", audienceLeft);
    const TestCore emptyHome(TestCore::Start::closed);
    RunningProgram program(emptyHome);
    EXPECT_EQ(program.waitForWindow().center().x() / screenWidth, operatorLeft / screenWidth);
    EXPECT_TRUE(eventually([&] { return showsLogo(audienceLeft); })) << qlm::utf8(program.log());
    EXPECT_TRUE(program.hasKeyboard());

    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_TRUE(eventually([&] { return !showsLogo(audienceLeft); }));
  }
}

TEST_F(Screens, WithOneScreenTheConsoleStaysInFrontAndUsable) {
  arrange("*L", 0);
  RunningProgram program(home);
  const QRect frame = program.waitForWindow();
  EXPECT_LT(frame.right(), screenWidth);
  // The one screen carries the audience output too, behind the console.
  ASSERT_TRUE(eventually([&] { return program.log().contains("1 output(s) open"); })) << qlm::utf8(program.log());

  // A click lands only if the console is in front.
  RemoteDriver ui(program);
  ui.click("mode-prepare");
  EXPECT_TRUE(ui.element("mode-prepare").isSelected);
  ui.press("ctrl+k");
  EXPECT_TRUE(ui.waitFor("command-palette-field"));
  EXPECT_TRUE(program.hasKeyboard());
  ui.screenshot("one-screen");
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0);
}

TEST_F(Screens, WithoutOpenGlTheConsoleStillOpensAndSaysSo) {
  RunningProgram program(home, {"MESA_GL_VERSION_OVERRIDE=2.1"});
  program.waitForWindow();
  EXPECT_TRUE(eventually([&] { return program.log().contains("OpenGL 3.3"); })) << qlm::utf8(program.log());
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0);
}

}  // namespace
}  // namespace qlm_test
