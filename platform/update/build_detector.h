// Which kind of build this copy of the program is, for the updater: only a signed release folder
// that the user unpacked into a folder of their own updates itself. A build tree, or a release
// folder whose manifest does not verify against the listing key, is a development build; a copy
// under /usr is the package manager's; one on removable, read-only or temporary storage, or in a
// folder the user cannot write, is not installed. The kinds are tried in that order. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qlm::update {

enum class BuildKind { direct, store, dev, notInstalled };

struct BuildFacts {
  std::string folder;          // the release folder, which holds bin/
  bool releaseFolder = false;  // it holds a manifest
  bool signedByMaker = false;  // the manifest verifies against the listing key and names this app
  bool parentWritable = false;
  bool readOnly = false;  // its file system is mounted read-only

  friend bool operator==(const BuildFacts&, const BuildFacts&) = default;
};

// Pure, so that made-up facts test it.
[[nodiscard]] BuildKind decideBuild(const BuildFacts& facts);
// Reads the facts of a folder. Only the manifest's signature is checked, not every file: that waits
// for the installer, so that starting stays quick.
[[nodiscard]] BuildFacts gatherFacts(const std::filesystem::path& folder, std::string_view key);
// The release folder of the running program: the folder above its bin/.
[[nodiscard]] std::filesystem::path runningFolder();
// The key that signs listings: the build's own, or another named beside another feed.
[[nodiscard]] std::string listingKey();
[[nodiscard]] BuildKind currentBuild();

}  // namespace qlm::update
