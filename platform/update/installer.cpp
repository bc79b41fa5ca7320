/*
 * Takes a downloaded release from tarball to running hand-off script, and deals at a later launch
 * with what that script left behind. stage unpacks beside the installed folder and has check
 * compare the copy with its signed manifest; start takes the path stage returned, writes the
 * embedded script, spawns it and returns without waiting for it. The two sides talk through small
 * files in the hand-off folder: confirmLaunch answers expect with launched, and takeFailure
 * consumes failed.
 */
#include "platform/update/installer.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/qlm-base/files.h"
#include "core/qlm-base/process.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/version.h"
#include "embedded/update_script.h"
#include "platform/desktop/paths.h"
#include "platform/update/release_manifest.h"
#include "platform/update/unpack.h"

extern char** environ;

namespace qlm::update {
namespace {

namespace fs = std::filesystem;

void removeQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

}  // namespace

// Members are initialised in the order the class declares them, so verifier reads app before app_
// moves from it. Declaring verifier after app_ would build it from a moved-from path.
UpdateInstaller::UpdateInstaller(fs::path app, fs::path handOff, std::string key)
    : verifier(app / "bin" / "quillmere-verify"),
      app_(std::move(app)),
      handOff_(std::move(handOff)),
      key_(std::move(key)) {}

fs::path UpdateInstaller::stagedPath(const std::string& version) const {
  return app_.parent_path() / (".quillmere-" + version);
}

std::expected<fs::path, std::string> UpdateInstaller::stage(const fs::path& tarball,
                                                            const std::string& version) const {
  const fs::path staged = stagedPath(version);
  removeQuietly(staged);
  if (const auto unpacked = unpackRelease(tarball, staged); !unpacked) {
    if (unpacked.error().notWritten) {
      return std::unexpected("Quillmere couldn't copy " + version + " beside itself. Nothing changed.");
    }
    return std::unexpected("The download couldn't be opened. Nothing changed.");
  }
  if (auto fault = check(staged, version)) {
    removeQuietly(staged);
    return std::unexpected(std::move(*fault));
  }
  return staged;
}

// Reads the manifest unsigned first, to give a wrong app or version its own sentence. A genuine
// older release passes the signature too, so only this exact text comparison catches it.
// whyNotGenuine then verifies the signature and the files; its detailed reason is dropped for one
// sentence.
std::optional<std::string> UpdateInstaller::check(const fs::path& staged, const std::string& version) const {
  const auto manifest = readManifest(staged);
  if (!manifest || manifest->id != qlm_base::app_id || manifest->version != version) {
    return "The download isn't Quillmere " + version + ". Nothing changed.";
  }
  if (whyNotGenuine(staged, key_))
    return std::string("The download isn't signed by Harrowdeen. Nothing changed.");
  return std::nullopt;
}

std::expected<pid_t, std::string> UpdateInstaller::start(const fs::path& staged, const std::string& version,
                                                         pid_t pid) const {
  const auto failed = [&] {
    removeQuietly(staged);
    return std::unexpected("Quillmere couldn't start installing " + version + ". Nothing changed.");
  };
  const fs::path script = handOff_ / "swap.sh";
  const fs::path log = handOff_ / "log";
  try {
    fs::create_directories(handOff_);
    qlm_base::write_atomic(script, handoff::script(), 0644);
  } catch (const std::exception&) {
    return failed();
  }
  const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) return failed();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Descriptors made by dup2 don't inherit close-on-exec, so the script keeps 1 and 2 on the log
  // while output itself closes at exec.
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  posix_spawn_file_actions_adddup2(&actions, output, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session, so that the terminal or desktop session closing with the program spares it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  // The script reads these by position: after /bin/sh and the script's path, pid is $1, the app
  // folder $2 and the key $9. The order is a contract with swap.sh. Each is an argument of its
  // own, so spaces in a path need no quoting.
  const std::string arguments[] = {"/bin/sh",
                                   script.string(),
                                   std::to_string(pid),
                                   app_.string(),
                                   staged.string(),
                                   handOff_.string(),
                                   reopen,
                                   std::to_string(launchSeconds),
                                   version,
                                   verifier.string(),
                                   key_};
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(output);
  if (spawned != 0) return failed();
  return child;
}

namespace handoff {

fs::path directory() { return fs::path(qlm::paths::dataFolder().toStdString()) / "Updater"; }

std::string_view script() { return *qlm_embedded::update_script().find("swap.sh"); }

void confirmLaunch(const fs::path& dir, const fs::path& app) {
  std::error_code ignored;
  if (!fs::exists(dir / "expect", ignored)) return;
  // Written before the helper is looked at, so a script that is alive gets its answer whatever the
  // rest finds.
  std::ofstream(dir / "launched").close();
  std::string text;
  {
    std::ifstream helper(dir / "helper");
    std::stringstream read;
    read << helper.rdbuf();
    text = std::string(qlm_base::trim(read.str()));
  }
  try {
    std::size_t used = 0;
    const long pid = std::stol(text, &used);
    // The whole text must be the number: "123x" stops at 3 of 4 characters and counts as no
    // script. The upper bound keeps the cast to pid_t from changing the value.
    if (used == text.size() && pid > 0 && pid <= 0x7fffffff &&
        qlm_base::process_exists(static_cast<pid_t>(pid)))
      return;
  } catch (const std::exception&) {
    // No number: the script is gone.
  }
  // The .old copy is given up only when the app folder holds a manifest. It goes before the
  // markers, so a launch cut short in between leaves expect for the next one to repeat the
  // cleanup.
  if (!isReleaseFolder(app)) return;
  removeQuietly(fs::path(app.string() + ".old"));
  for (const char* marker : {"expect", "launched", "helper"}) fs::remove(dir / marker, ignored);
}

// Removing the note as it is read makes it appear once; a blank one is removed too but reported as
// none.
std::optional<std::string> takeFailure(const fs::path& dir) {
  std::ifstream file(dir / "failed");
  if (!file) return std::nullopt;
  std::stringstream read;
  read << file.rdbuf();
  file.close();
  std::error_code ignored;
  fs::remove(dir / "failed", ignored);
  const std::string note(qlm_base::trim(read.str()));
  if (note.empty()) return std::nullopt;
  return note;
}

}  // namespace handoff
}  // namespace qlm::update
