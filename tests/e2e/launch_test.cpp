// The real program, from an empty home to its exit.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/strings.h"
#include "tests/support/app/running_program.h"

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
