// The real program updating itself from a signed release folder made by the release tool from this
// build: the offer, the download, the restart road and the quit road, each ending in the new copy
// confirming its start.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/strings.h"
#include "tests/support/app/release_feed.h"
#include "tests/support/app/remote_driver.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

class Updating : public testing::Test {
 protected:
  Updating() { home.close(); }

  TestCore home;
  ReleaseFeed feed{home};
};

TEST_F(Updating, OffersOnceAndRestartsIntoTheNewVersionThenInstallsAtQuit) {
  {
    RunningProgram program(home, feed.variables(), {}, feed.program());
    RemoteDriver ui(program);
    ASSERT_TRUE(eventually([&] { return ui.find("update-sheet-updateNow").has_value(); }, 60s))
        << qlm::utf8(program.log());
    EXPECT_TRUE(ui.waitForText("update-sheet-heading", "Quillmere 1.0.0"));
    pressOnSheet(ui, "update-sheet-updateNow");
    ASSERT_TRUE(eventually([&] { return ui.find("update-sheet-restartAndInstall").has_value(); }, 60s))
        << qlm::utf8(program.log());
    EXPECT_TRUE(ui.waitForTextContaining("status-update-chip", "Restart to install 1.0.0"));
    pressOnSheet(ui, "update-sheet-restartAndInstall");
    EXPECT_EQ(program.waitForExit(60s), 0) << qlm::utf8(program.log());
  }
  ASSERT_TRUE(feed.handedOff());
  EXPECT_FALSE(fs::exists(feed.handOff() / "failed"));
  ASSERT_TRUE(feed.stopTheNewCopy());

  // The swapped copy still says it is the older version, so 1.0.0 is found again, already staged
  // and verified: this time it waits for the quit.
  RunningProgram program(home, feed.variables(), {}, feed.program());
  RemoteDriver ui(program);
  ASSERT_TRUE(eventually([&] { return ui.find("status-update-chip").has_value(); }, 60s))
      << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitForTextContaining("status-update-chip", "Restart to install 1.0.0"));
  EXPECT_FALSE(ui.find("update-sheet")) << "only an offer opens the sheet by itself";
  ui.click("status-update-chip");
  pressOnSheet(ui, "update-sheet-installWhenIQuit");
  ASSERT_TRUE(ui.waitForGone("update-sheet"));
  const auto asked = steady_clock::now();
  program.press("ctrl+q");
  // The quit checks the archive, unpacks it and checks the copy against its manifest, which a busy
  // machine stretches: the bound here catches a quit that hangs, and the figure below is the one
  // to read against the budget on a quiet machine.
  EXPECT_EQ(program.waitForExit(30s), 0) << qlm::utf8(program.log());
  const auto took = program.endedAt().value_or(steady_clock::now()) - asked;
  std::printf("[ measured ] Ctrl+Q with an install at quit exited in %lld ms\n",
              static_cast<long long>(duration_cast<milliseconds>(took).count()));
  ASSERT_TRUE(feed.handedOff());
  ASSERT_TRUE(feed.stopTheNewCopy());
}

}  // namespace
}  // namespace qlm_test
