/*
 * Works out what kind of copy of the program is running, from where its folder lies and whether
 * that folder is a signed release. `gatherFacts()` reads the disk, and `decideBuild()` judges the
 * facts alone, so its rules can be run without a file system.
 */
#include "platform/update/build_detector.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include "core/qlm-base/build_settings.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/version.h"
#include "platform/update/release_manifest.h"

namespace qlm::update {
namespace {

namespace fs = std::filesystem;

// The next character must be a slash: `/usr` covers `/usr/bin` but not `/usrdata`.
bool under(std::string_view path, std::string_view folder) {
  return path == folder ||
         (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

}  // namespace

BuildKind decideBuild(const BuildFacts& facts) {
  const std::string_view path = facts.folder;
  const bool store = under(path, "/usr") && !under(path, "/usr/local");
  bool temporary = facts.readOnly || !facts.parentWritable;
  for (const std::string_view place : {"/media", "/run/media", "/mnt", "/tmp"})
    temporary = temporary || under(path, place);
  // The order matters: a copy under `/usr` is `store` even when unsigned, and an unsigned one in
  // `/tmp` is `dev`; `notInstalled` is left for a signed release in a temporary or unwritable
  // place.
  if (facts.releaseFolder && facts.signedByMaker && !store && !temporary) return BuildKind::direct;
  if (store) return BuildKind::store;
  if (!facts.releaseFolder || !facts.signedByMaker) return BuildKind::dev;
  return BuildKind::notInstalled;
}

BuildFacts gatherFacts(const fs::path& folder, std::string_view key) {
  BuildFacts facts;
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(folder, error);
  facts.folder = (error ? folder : canonical).string();
  facts.releaseFolder = isReleaseFolder(folder);
  if (facts.releaseFolder) {
    const auto manifest = readSignedManifest(folder, key);
    facts.signedByMaker = manifest && manifest->id == qlm_base::app_id;
  }
  const fs::path parent = fs::path(facts.folder).parent_path();
  facts.parentWritable = ::access(parent.c_str(), W_OK) == 0;
  struct statvfs mounted{};
  // If `statvfs` fails, the folder counts as not read-only.
  facts.readOnly = ::statvfs(facts.folder.c_str(), &mounted) == 0 && (mounted.f_flag & ST_RDONLY) != 0;
  return facts;
}

fs::path runningFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // Drops the file name and its folder: `/opt/app/bin/program` gives `/opt/app`.
  return program.parent_path().parent_path();
}

std::string listingKey() {
  const qlm_base::BuildSettings settings = qlm_base::read_build_settings();
  // Another key counts only beside another feed, as the engine reads them.
  if (qlm_base::trim(settings.update_feed).empty()) return qlm_base::compiled_build_settings().update_key;
  return settings.update_key;
}

BuildKind currentBuild() { return decideBuild(gatherFacts(runningFolder(), listingKey())); }

}  // namespace qlm::update
