// The real program, from an empty home to its exit.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/engine/song_files.h"

namespace qlm_test {
namespace {

constexpr QSize failureWindowSize{640, 200};

class Launch : public testing::Test {
 protected:
  TestCore home{TestCore::Start::closed};
};

TEST_F(Launch, AnEmptyHomeOpensToTheConsoleWithBothBibles) {
  RunningProgram program(home);
  EXPECT_GT(program.waitForWindow().width(), 1800);
  EXPECT_TRUE(std::filesystem::exists(home.root() / "bibles/kjv.qlmbible"));
  EXPECT_TRUE(std::filesystem::exists(home.root() / "bibles/web.qlmbible"));
  ASSERT_TRUE(eventually([&] { return program.hasKeyboard(); }));
  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

TEST_F(Launch, TerminationSignalsQuitCleanly) {
  for (const int number : {SIGTERM, SIGINT}) {
    RunningProgram program(home);
    program.waitForWindow();
    program.signal(number);
    EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
  }
}

TEST(Quitting, OnAirWithUnsavedWordsWritesThemAndExits) {
  using namespace std::chrono;
  TestCore home;
  install_bibles(home);
  add_sample_service(home);
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  ui.press("ctrl+o").type("Sunday").press("Return");
  ui.click("console-go-live").press("space");
  ASSERT_TRUE(ui.waitForTextContaining("output-column-now", "Slide 2"));

  ui.click("mode-prepare").click("library-new").type("Doxology").press("Return");
  ASSERT_TRUE(eventually([&] { return is_song_on_disk(home, "Doxology"); }));
  ui.type("Praise God from whom");
  // The words are saved after a pause in the typing, which has not come yet.
  ASSERT_FALSE(is_song_on_disk(home, "Praise God"));

  // Stopping the outputs lets the computer sleep again.
  constexpr auto outputsStopped = "keep-awake released";
  ASSERT_FALSE(program.log().contains(outputsStopped));

  const auto asked = steady_clock::now();
  program.press("ctrl+q");  // Not through the driver, which would wait for an answer.
  // The bound catches a quit that hangs; how long the quit takes is the printed figure, which a busy
  // machine stretches past the two seconds a quiet one gives.
  EXPECT_EQ(program.waitForExit(20s), 0) << qlm::utf8(program.log());
  std::printf("[ measured ] Ctrl+Q on air with unsaved words exited in %lld ms\n",
              static_cast<long long>(
                  duration_cast<milliseconds>(program.endedAt().value_or(steady_clock::now()) - asked).count()));
  EXPECT_TRUE(is_song_on_disk(home, "Praise God from whom"));
  EXPECT_TRUE(program.log().contains(outputsStopped)) << qlm::utf8(program.log());
}

TEST_F(Launch, ASecondCopyGetsTheFailureWindow) {
  RunningProgram first(home);
  first.waitForWindow();
  RunningProgram second(home);
  EXPECT_EQ(second.waitForWindow().size(), failureWindowSize);
  second.signal(SIGTERM);
  EXPECT_EQ(second.waitForExit(), 1);
  EXPECT_TRUE(second.log().contains("Failed to initialize Quillmere core: "));
}

TEST_F(Launch, AnUnreadableLibraryGetsTheFailureWindow) {
  home.folder().write("Library", "a file where the folder should be");
  RunningProgram program(home);
  EXPECT_EQ(program.waitForWindow().size(), failureWindowSize);
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 1);
}

TEST_F(Launch, NoDisplayGetsASentence) {
  RunningProgram program(home, {"DISPLAY="});
  EXPECT_EQ(program.waitForExit(), 1);
  EXPECT_TRUE(program.log().contains("DISPLAY is not set"));
}

}  // namespace
}  // namespace qlm_test
