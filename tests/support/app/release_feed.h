// Two signed releases of this build for the updater to find, made by the release tool outside /tmp
// (where a copy counts as not installed): "current", 1.0.0-beta.3, unpacked for the test to start,
// and "next", 1.0.0, served with its listing by a loopback HTTPS server. Also the facts a test of
// the hand-off waits on. Main thread only.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "platform/update/release_manifest.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/net/https_test_server.h"
#include "tests/support/qt_test.h"

namespace qlm_test {

class ReleaseFeed {
 public:
  static constexpr auto currentVersion = "1.0.0-beta.3";
  static constexpr auto nextVersion = "1.0.0";

  // `home` is the library the program runs on, whose data folder holds the hand-off.
  explicit ReleaseFeed(const TestCore& home) : handOff_(home.folder().path() / "data/Quillmere/Updater") {
    namespace fs = std::filesystem;
    key_ = QString::fromStdString(release({"new-key", (root_ / "key").string()})).trimmed().toStdString();
    program_output(
        {"/usr/bin/cmake", "--install", buildFolder().string(), "--prefix", (root_ / "installed").string()});
    release({"make", "--key", (root_ / "key").string(), "--tree", (root_ / "installed").string(), "--out",
             (root_ / "current").string(), "--url", "https://127.0.0.1:1/unused", "--version", currentVersion});
    release({"make", "--key", (root_ / "key").string(), "--tree", (root_ / "installed").string(), "--out",
             (root_ / "next").string(), "--url", server_.url("/files"), "--version", nextVersion, "--notes",
             "- Signed updates"});
    server_.route("/feed/latest.json", net::Reply::text(slurp(root_ / "next/latest.json")));
    server_.route("/files/quillmere-1.0.0-linux-x86_64.tar.zst",
                  net::Reply{.body = slurp(root_ / "next/quillmere-1.0.0-linux-x86_64.tar.zst")});
  }
  ReleaseFeed(const ReleaseFeed&) = delete;
  ReleaseFeed& operator=(const ReleaseFeed&) = delete;
  ~ReleaseFeed() {
    for (const pid_t pid : runningFrom(app_)) kill(pid, SIGKILL);
    // A hand-off script that is still cleaning up may remove files beneath this at the same time.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The unpacked current copy, and its program.
  [[nodiscard]] const std::filesystem::path& app() const { return app_; }
  [[nodiscard]] std::filesystem::path program() const { return app_ / "bin/quillmere"; }
  [[nodiscard]] const std::filesystem::path& handOff() const { return handOff_; }
  // The loopback server, for a test that scripts a fault on the installer's route; and what it serves there.
  static constexpr auto installerPath = "/files/quillmere-1.0.0-linux-x86_64.tar.zst";
  [[nodiscard]] net::HttpsTestServer& server() { return server_; }
  [[nodiscard]] std::string installer() const { return slurp(root_ / "next/quillmere-1.0.0-linux-x86_64.tar.zst"); }
  // Points the program at the feed and trusts its key.
  [[nodiscard]] QStringList variables() const {
    return {"QLM_UPDATE_FEED=" + QString::fromStdString(server_.url("/feed")),
            "QLM_UPDATE_KEY=" + QString::fromStdString(key_)};
  }

  [[nodiscard]] std::string versionAt(const std::filesystem::path& folder) const {
    const auto manifest = qlm::update::readManifest(folder);
    return manifest ? manifest->version : "none";
  }
  // The new copy is up and has confirmed: the script has removed the old one and its markers.
  [[nodiscard]] bool swappedAndConfirmed() const {
    namespace fs = std::filesystem;
    return versionAt(app_) == nextVersion && !fs::exists(app_.string() + ".old") && !fs::exists(handOff_ / "expect") &&
           !fs::exists(handOff_ / "helper") && !runningFrom(app_).empty();
  }
  // Whether the hand-off's script still runs: it waits for the old copy to quit, checks the staged
  // one, swaps and then gives the new copy a minute to confirm, so on a busy machine it may take a
  // few minutes either way.
  [[nodiscard]] bool handingOff() const {
    const std::string script = (handOff_ / "swap.sh").string();
    for (const auto& proc : std::filesystem::directory_iterator("/proc")) {
      if (slurp(proc.path() / "cmdline").find(script) != std::string::npos) return true;
    }
    return false;
  }
  // Waits for the hand-off to end, then whether it swapped, with the script's words when not.
  [[nodiscard]] testing::AssertionResult handedOff() const {
    using namespace std::chrono_literals;
    (void)eventually([&] { return swappedAndConfirmed() || !handingOff(); }, 300s);
    if (swappedAndConfirmed()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << (handingOff() ? "still handing off" : "the hand-off ended")
                                       << " with version " << versionAt(app_) << "; failed: '"
                                       << slurp(handOff_ / "failed") << "'; log: " << slurp(handOff_ / "log");
  }
  // Stops whatever runs from the unpacked copy, and answers whether it went.
  [[nodiscard]] bool stopTheNewCopy() const {
    using namespace std::chrono_literals;
    for (const pid_t pid : runningFrom(app_)) kill(pid, SIGTERM);
    return eventually([&] { return runningFrom(app_).empty(); }, 30s);
  }

  // The processes running the program of `folder`, found as the hand-off finds them.
  [[nodiscard]] static std::vector<pid_t> runningFrom(const std::filesystem::path& folder) {
    std::vector<pid_t> found;
    for (const auto& proc : std::filesystem::directory_iterator("/proc")) {
      std::error_code error;
      if (std::filesystem::read_symlink(proc.path() / "exe", error) == folder / "bin/quillmere") {
        found.push_back(std::stoi(proc.path().filename().string()));
      }
    }
    return found;
  }

 private:
  static std::filesystem::path buildFolder() {
    return qlm::toPath(QCoreApplication::applicationDirPath()).parent_path();
  }
  static std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::string release(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{(buildFolder() / "bin/quillmere-release").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return program_output(command);
  }
  static std::filesystem::path madeRoot() {
    char name[] = "/var/tmp/quillmere-e2e-XXXXXX";
    return mkdtemp(name);
  }

  std::filesystem::path root_ = madeRoot();
  std::filesystem::path handOff_;
  std::string key_;
  net::HttpsTestServer server_;
  net::TrustAuthority trust_{server_.authority()};
  std::filesystem::path app_ = root_ / "current/quillmere-1.0.0-beta.3";
};

// A plain click at the middle of one of the update sheet's buttons. They rebuild the sheet they lie
// on, so the driver's check that the press landed on them cannot hold.
inline void pressOnSheet(RemoteDriver& ui, const QString& id) {
  ASSERT_TRUE(ui.waitFor(id)) << qlm::utf8(id);
  const QPoint middle = ui.element(id).rect.center();
  runTool("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y())});
  runTool("xdotool", {"click", "1"});
}

}  // namespace qlm_test
