// The real program updating itself from a signed release folder made by the release tool from this
// build: the offer, the download, the restart road and the quit road, each ending in the new copy
// confirming its start.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>

#include "platform/strings.h"
#include "platform/update/release_manifest.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/net/https_test_server.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

fs::path buildFolder() { return qlm::toPath(QCoreApplication::applicationDirPath()).parent_path(); }

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string release(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{(buildFolder() / "bin/quillmere-release").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return program_output(command);
}

// The processes running the program of `folder`, found as the hand-off finds them.
std::vector<pid_t> runningFrom(const fs::path& folder) {
  std::vector<pid_t> found;
  for (const auto& proc : fs::directory_iterator("/proc")) {
    std::error_code error;
    if (fs::read_symlink(proc.path() / "exe", error) == folder / "bin/quillmere") {
      found.push_back(std::stoi(proc.path().filename().string()));
    }
  }
  return found;
}

// A plain click at the control's middle. The sheet's buttons rebuild the sheet they lie on, so the
// driver's check that the press landed on them cannot hold.
void press(RemoteDriver& ui, const QString& id) {
  ASSERT_TRUE(ui.waitFor(id)) << qlm::utf8(id);
  const QPoint middle = ui.element(id).rect.center();
  runTool("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y())});
  runTool("xdotool", {"click", "1"});
}

class Updating : public testing::Test {
 protected:
  Updating() {
    key = QString::fromStdString(release({"new-key", (root / "key").string()})).trimmed().toStdString();
    program_output(
        {"/usr/bin/cmake", "--install", buildFolder().string(), "--prefix", (root / "installed").string()});
    release({"make", "--key", (root / "key").string(), "--tree", (root / "installed").string(), "--out",
             (root / "current").string(), "--url", "https://127.0.0.1:1/unused", "--version",
             "1.0.0-beta.3"});
    release({"make", "--key", (root / "key").string(), "--tree", (root / "installed").string(), "--out",
             (root / "next").string(), "--url", server.url("/files"), "--version", "1.0.0", "--notes",
             "- Signed updates"});
    server.route("/feed/latest.json", net::Reply::text(slurp(root / "next/latest.json")));
    server.route("/files/quillmere-1.0.0-linux-x86_64.tar.zst",
                 net::Reply{.body = slurp(root / "next/quillmere-1.0.0-linux-x86_64.tar.zst")});
    home.close();
  }
  ~Updating() override {
    for (const pid_t pid : runningFrom(app)) kill(pid, SIGKILL);
    // A hand-off script that is still cleaning up may remove files beneath this at the same time.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  [[nodiscard]] QStringList variables() const {
    return {"QLM_UPDATE_FEED=" + QString::fromStdString(server.url("/feed")),
            "QLM_UPDATE_KEY=" + QString::fromStdString(key)};
  }
  [[nodiscard]] std::string versionAt(const fs::path& folder) const {
    const auto manifest = qlm::update::readManifest(folder);
    return manifest ? manifest->version : "none";
  }
  // The new copy is up and has confirmed: the script has removed the old one and its markers.
  [[nodiscard]] bool swappedAndConfirmed() const {
    return versionAt(app) == "1.0.0" && !fs::exists(app.string() + ".old") &&
           !fs::exists(handOff / "expect") && !fs::exists(handOff / "helper") && !runningFrom(app).empty();
  }
  // Whether the hand-off's script still runs: it waits for the old copy to quit, checks the staged
  // one, swaps and then gives the new copy a minute to confirm, so on a busy machine it may take a
  // few minutes either way.
  [[nodiscard]] bool handingOff() const {
    const std::string script = (handOff / "swap.sh").string();
    for (const auto& proc : fs::directory_iterator("/proc")) {
      if (slurp(proc.path() / "cmdline").find(script) != std::string::npos) return true;
    }
    return false;
  }
  // Waits for the hand-off to end, then whether it swapped, with the script's words when not.
  [[nodiscard]] testing::AssertionResult handedOff() const {
    (void)eventually([&] { return swappedAndConfirmed() || !handingOff(); }, 300s);
    if (swappedAndConfirmed()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << (handingOff() ? "still handing off" : "the hand-off ended")
                                       << " with version " << versionAt(app) << "; failed: '"
                                       << slurp(handOff / "failed") << "'; log: " << slurp(handOff / "log");
  }
  void stopTheNewCopy() {
    for (const pid_t pid : runningFrom(app)) kill(pid, SIGTERM);
    ASSERT_TRUE(eventually([&] { return runningFrom(app).empty(); }, 30s));
  }

  // Outside /tmp, where a copy counts as not installed.
  static fs::path madeRoot() {
    char name[] = "/var/tmp/quillmere-e2e-XXXXXX";
    return mkdtemp(name);
  }

  fs::path root = madeRoot();
  std::string key;
  net::HttpsTestServer server;
  net::TrustAuthority trust{server.authority()};
  TestCore home;
  fs::path app = root / "current/quillmere-1.0.0-beta.3";
  // The program keeps its data, the hand-off with it, where the test home's XDG_DATA_HOME says.
  fs::path handOff = home.folder().path() / "data/Quillmere/Updater";
};

TEST_F(Updating, OffersOnceAndRestartsIntoTheNewVersionThenInstallsAtQuit) {
  {
    RunningProgram program(home, variables(), {}, app / "bin/quillmere");
    RemoteDriver ui(program);
    ASSERT_TRUE(eventually([&] { return ui.find("update-sheet-updateNow").has_value(); }, 60s))
        << qlm::utf8(program.log());
    EXPECT_TRUE(ui.waitForText("update-sheet-heading", "Quillmere 1.0.0"));
    press(ui, "update-sheet-updateNow");
    ASSERT_TRUE(eventually([&] { return ui.find("update-sheet-restartAndInstall").has_value(); }, 60s))
        << qlm::utf8(program.log());
    EXPECT_TRUE(ui.waitForTextContaining("status-update-chip", "Restart to install 1.0.0"));
    press(ui, "update-sheet-restartAndInstall");
    EXPECT_EQ(program.waitForExit(60s), 0) << qlm::utf8(program.log());
  }
  ASSERT_TRUE(handedOff());
  EXPECT_FALSE(fs::exists(handOff / "failed"));
  stopTheNewCopy();

  // The swapped copy still says it is the older version, so 1.0.0 is found again, already staged
  // and verified: this time it waits for the quit.
  RunningProgram program(home, variables(), {}, app / "bin/quillmere");
  RemoteDriver ui(program);
  ASSERT_TRUE(eventually([&] { return ui.find("status-update-chip").has_value(); }, 60s))
      << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitForTextContaining("status-update-chip", "Restart to install 1.0.0"));
  EXPECT_FALSE(ui.find("update-sheet")) << "only an offer opens the sheet by itself";
  ui.click("status-update-chip");
  press(ui, "update-sheet-installWhenIQuit");
  ASSERT_TRUE(ui.waitForGone("update-sheet"));
  const auto asked = steady_clock::now();
  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(10s), 0) << qlm::utf8(program.log());
  const auto took = steady_clock::now() - asked;
  EXPECT_LT(took, 3s) << "Ctrl+Q with an install at quit";
  std::printf("[ measured ] Ctrl+Q with an install at quit exited in %lld ms\n",
              static_cast<long long>(duration_cast<milliseconds>(took).count()));
  ASSERT_TRUE(handedOff());
  stopTheNewCopy();
}

}  // namespace
}  // namespace qlm_test
