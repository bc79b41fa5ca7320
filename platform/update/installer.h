// The program's half of installing an update. `stage` unpacks the engine's verified tarball into a
// hidden folder beside the running release folder and checks that copy; `start` writes the hand-off
// script and starts it, and the caller then quits. Every sentence ends in "Nothing changed.": the
// running copy is untouched until the script has seen the program exit. Any thread.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace qlm::update {

class UpdateInstaller {
 public:
  // `app` is the running release folder, `handOff` the hand-off folder, `key` the listing key.
  UpdateInstaller(std::filesystem::path app, std::filesystem::path handOff, std::string key);

  // The staged copy: ".quillmere-VERSION" beside the running folder.
  [[nodiscard]] std::filesystem::path stagedPath(const std::string& version) const;
  // Unpacks and checks; answers the staged copy or the operator's sentence.
  [[nodiscard]] std::expected<std::filesystem::path, std::string> stage(const std::filesystem::path& tarball,
                                                                        const std::string& version) const;
  // The checks of a staged copy: its manifest names this app and exactly this version, and it is
  // signed by the listing key and whole.
  [[nodiscard]] std::optional<std::string> check(const std::filesystem::path& staged,
                                                 const std::string& version) const;
  // Writes and starts the hand-off script, which waits for `pid` to exit. Answers the script's
  // process, or the operator's sentence.
  [[nodiscard]] std::expected<pid_t, std::string> start(const std::filesystem::path& staged,
                                                        const std::string& version, pid_t pid) const;

  // Tests replace these; the program keeps them.
  std::string reopen = "bin/quillmere";  // what the script starts, inside the release folder
  std::filesystem::path verifier;        // the signature tool; the running release's own by default
  int launchSeconds = 60;                // how long the new version has to confirm its start

 private:
  std::filesystem::path app_;
  std::filesystem::path handOff_;
  std::string key_;
};

// The hand-off folder and what the program does with it at each launch.
namespace handoff {

// $XDG_DATA_HOME/Quillmere/Updater. Creates nothing.
[[nodiscard]] std::filesystem::path directory();
// The script's text.
[[nodiscard]] std::string_view script();
// Tells a waiting script that the new version is up; cleans up after a script that is gone.
void confirmLaunch(const std::filesystem::path& dir, const std::filesystem::path& app);
// The note of the last hand-off that did not install, once.
[[nodiscard]] std::optional<std::string> takeFailure(const std::filesystem::path& dir);

}  // namespace handoff
}  // namespace qlm::update
