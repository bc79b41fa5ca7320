/*
 * Runs the real hand-off script under /bin/sh against releases built in a temporary folder. The
 * fixture installs 1.0.0; handOff packs, stages and starts a 2.0.0 with a chosen behaviour and
 * waits for the script to end. The tests then judge by what is left: the installed version, the
 * sibling folders, the marker files, the failure note, and the ran file in which the started
 * programs record themselves.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "core/qlm-base/text/text.h"
#include "platform/update/installer.h"
#include "platform/update/release_manifest.h"
#include "platform/update/tests/release_fixture.h"

namespace qlm::update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace qlm_test::update;

std::string read(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A process id that no process has: a child that ended and was reaped.
pid_t goneProcess() {
  // Reaping matters: until waitpid returns, the ended child is a zombie whose id still exists, and
  // it could pass for a running process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// The script run by /bin/sh on release folders in a temporary folder, whose programs are the stand-in.
class HandOff : public testing::Test {
 protected:
  HandOff() {
    fs::create_directories(apps);
    makeRelease(app, "1.0.0", "confirm", keys);
  }
  ~HandOff() override {
    // kill with 0 would signal the test's own process group, so only a child that was really
    // forked is killed.
    if (holdout > 0) {
      kill(holdout, SIGKILL);
      waitpid(holdout, nullptr, 0);
    }
    fs::remove_all(root);
  }

  // Stages 2.0.0 doing `behaviour` and hands it off; answers the script's exit status.
  int handOff(const std::string& behaviour, pid_t running,
              const std::function<void(const fs::path&)>& spoil = {}) {
    fs::remove_all(root / "made");
    makeRelease(root / "made", "2.0.0", behaviour, keys);
    writeTarball(root / "new.tar.zst", entriesOf(root / "made", "quillmere-2.0.0"));
    UpdateInstaller installer(app, dir, key);
    installer.verifier = verifier();
    // One second keeps the cases short in which the new version never confirms.
    installer.launchSeconds = 1;
    const auto staged = installer.stage(root / "new.tar.zst", "2.0.0");
    EXPECT_TRUE(staged) << staged.error();
    // Runs after stage has checked the copy, so damage done here is left for the script's own
    // check to find.
    if (spoil) spoil(*staged);
    const auto script = installer.start(*staged, "2.0.0", running);
    EXPECT_TRUE(script) << script.error();
    int status = 0;
    waitpid(*script, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The folders that the stand-in said it ran from, once `count` have started.
  std::vector<std::string> ran(std::size_t count) {
    // A program opened by the script may write its line after the script has ended, so this polls:
    // 500 tries 10 ms apart, about 5 seconds, then an empty list.
    for (int i = 0; i < 500; ++i) {
      const std::string text = read(dir / "ran");
      std::vector<std::string> lines;
      for (const auto line : qlm_base::split_lines(text)) {
        if (!line.empty()) lines.emplace_back(line);
      }
      if (lines.size() >= count) return lines;
      std::this_thread::sleep_for(10ms);
    }
    return {};
  }
  std::string versionAt(const fs::path& folder) {
    const auto manifest = readManifest(folder);
    return manifest ? manifest->version : "none";
  }
  std::vector<std::string> markers() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // directory_iterator promises no order, and ElementsAre compares in order.
    std::ranges::sort(names);
    return names;
  }

  // Members are initialised in order of declaration: each path builds on ones above it, and key on
  // keys. The process id keeps test programs running side by side out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("qlm-handoff-" + std::to_string(getpid()));
  const fs::path apps = root / "apps";
  const fs::path app = apps / "quillmere";
  const fs::path dir = root / "handoff";
  const qlm_base::Ed25519KeyPair keys = freshKeys();
  const std::string key = keyText(keys);
  // The stand-ins the script opens say where they ran.
  const int standIn = setenv("QLM_STAND_IN_HANDOFF", dir.c_str(), 1);
  pid_t holdout = 0;
};

TEST_F(HandOff, InstallsAVersionThatConfirmsAndLeavesOnlyTheScriptAndItsLog) {
  EXPECT_EQ(handOff("confirm", goneProcess()), 0) << read(dir / "log");
  EXPECT_EQ(versionAt(app), "2.0.0");
  EXPECT_FALSE(fs::exists(app.string() + ".old"));
  EXPECT_FALSE(fs::exists(apps / ".quillmere-2.0.0"));
  EXPECT_THAT(markers(), testing::ElementsAre("log", "ran", "swap.sh"));
  EXPECT_EQ(handoff::takeFailure(dir), std::nullopt);
}

TEST_F(HandOff, PutsThePreviousVersionBackWhenTheNewOneNeverConfirms) {
  for (const std::string behaviour : {"crash", "hang"}) {
    // Clears the first round's ran file, or its two lines would satisfy ran(2) in the second round
    // at once.
    fs::remove_all(dir);
    EXPECT_EQ(handOff(behaviour, goneProcess()), 1) << behaviour;
    EXPECT_EQ(versionAt(app), "1.0.0") << behaviour;
    EXPECT_FALSE(fs::exists(app.string() + ".old"));
    EXPECT_FALSE(fs::exists(app.string() + ".failed"))
        << "the new copy set aside is deleted once the old is back";
    const auto started = ran(2);
    ASSERT_EQ(started.size(), 2U) << behaviour;
    EXPECT_EQ(started[0], app.string() + " " + behaviour);
    EXPECT_EQ(started[1], app.string() + " confirm") << "the previous version is opened again";
    // The hung one was found by its program's path and stopped.
    for (const auto& proc : fs::directory_iterator("/proc")) {
      std::error_code error;
      // Entries that are no process, or whose link can't be read, give an empty path, which can't
      // equal the program's.
      EXPECT_NE(fs::read_symlink(proc.path() / "exe", error), app / "bin/quillmere") << behaviour;
    }
    EXPECT_EQ(handoff::takeFailure(dir), "2.0.0 didn't start, so the version you had was put back");
    EXPECT_EQ(handoff::takeFailure(dir), std::nullopt) << "a note is shown once";
  }
}

TEST_F(HandOff, ReopensTheOldVersionWhenTheStagedCopyFailsItsSignatureCheck) {
  const auto tamper = [](const fs::path& staged) {
    // The log is expected to speak of content, and checkTree compares size before content, so the
    // new text has to be as long as the one it replaces.
    writeFile(staged / "lib/libquillmere.so", "library 9.9.9");
  };
  EXPECT_EQ(handOff("confirm", goneProcess(), tamper), 1);
  EXPECT_EQ(versionAt(app), "1.0.0");
  EXPECT_FALSE(fs::exists(apps / ".quillmere-2.0.0"));
  EXPECT_THAT(ran(1), testing::ElementsAre(app.string() + " confirm"));
  EXPECT_THAT(read(dir / "log"), testing::HasSubstr("lib/libquillmere.so has other content"));
  EXPECT_EQ(handoff::takeFailure(dir), "2.0.0 didn't pass its signature check, so it wasn't installed");
}

TEST_F(HandOff, LeavesAProgramThatWillNotQuitAlone) {
  holdout = fork();
  if (holdout == 0) {
    // Sleeps longer than the script is willing to wait, and is ended by the destructor. If exec
    // fails, _exit leaves the child without running the test program's exit handlers.
    execl("/bin/sleep", "sleep", "300", nullptr);
    _exit(127);
  }
  EXPECT_EQ(handOff("confirm", holdout), 1);
  EXPECT_EQ(versionAt(app), "1.0.0");
  EXPECT_FALSE(fs::exists(apps / ".quillmere-2.0.0"));
  EXPECT_FALSE(fs::exists(dir / "ran")) << "nothing was opened: the program still runs";
  EXPECT_EQ(handoff::takeFailure(dir), "Quillmere didn't close, so 2.0.0 wasn't installed");
}

TEST_F(HandOff, RefusesUnusableArgumentsWithoutTouchingAnything) {
  fs::create_directories(dir);
  writeFile(dir / "swap.sh", handoff::script());
  const auto run = [&](const std::string& target, const std::string& staged) {
    // The arguments stand in the order start passes them. Calling the script directly allows ones
    // that start would not be given after a successful stage; 2 means refused arguments, against 1
    // for a hand-off that failed.
    const std::string command = "/bin/sh " + (dir / "swap.sh").string() + " 1 '" + target + "' '" + staged +
                                "' '" + dir.string() + "' bin/quillmere 1 2.0.0 /bin/true key";
    return WEXITSTATUS(std::system(command.c_str()));
  };
  EXPECT_EQ(run(apps.string(), app.string()), 2) << "not a release folder";
  EXPECT_EQ(run(app.string(), (root / "nowhere").string()), 2) << "no staged folder";
  EXPECT_EQ(versionAt(app), "1.0.0");
  EXPECT_FALSE(fs::exists(dir / "failed"));
  EXPECT_FALSE(fs::exists(dir / "helper"));
}

TEST_F(HandOff, ALaunchCleansUpAfterAScriptThatIsGone) {
  fs::create_directories(dir);
  fs::create_directories(app.string() + ".old");
  writeFile(dir / "expect", "");
  // A helper that has ended makes this launch do the cleanup, and the launched file that
  // confirmLaunch writes goes with the other markers.
  writeFile(dir / "helper", std::to_string(goneProcess()) + "\n");
  handoff::confirmLaunch(dir, app);
  EXPECT_FALSE(fs::exists(app.string() + ".old"));
  EXPECT_FALSE(fs::exists(dir / "expect"));
  EXPECT_FALSE(fs::exists(dir / "launched"));

  // A live script is told, and cleans up itself.
  fs::create_directories(app.string() + ".old");
  writeFile(dir / "expect", "");
  // The test's own id is certainly alive, so confirmLaunch stops after writing launched and leaves
  // .old to the script.
  writeFile(dir / "helper", std::to_string(getpid()) + "\n");
  handoff::confirmLaunch(dir, app);
  EXPECT_TRUE(fs::exists(dir / "launched"));
  EXPECT_TRUE(fs::exists(app.string() + ".old"));

  writeFile(dir / "failed", " \n\t");
  EXPECT_EQ(handoff::takeFailure(dir), std::nullopt);
  EXPECT_FALSE(fs::exists(dir / "failed"));
}

}  // namespace
}  // namespace qlm::update
