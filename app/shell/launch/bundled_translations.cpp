/*
 * Copies each .qlmbible file of the source folder into the library's bibles folder and judges a
 * file that is already there by its SHA-256 digest. The manifest is read once and gives, by file
 * name, the digest shipped now and the earlier ones. stageFile compares the shelf with these and
 * answers a pointer to the outcome list that the name belongs in; an earlier shipped file goes
 * through upgrade. File errors are caught where one file is handled, so its failure does not stop
 * the rest.
 */
#include "app/shell/launch/bundled_translations.h"

#include <map>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json_record.h"
#include "platform/log.h"

namespace qlm::BundledTranslations {
namespace {

namespace fs = std::filesystem;
using namespace qlm_base;

constexpr auto manifestName = "provenance.json";

// The SHA-256 digests of a file as it is shipped now and as it was shipped before.
struct Shipped {
  std::string current;
  std::vector<std::string> superseded;
};
using ProvenanceDocument = std::map<std::string, Shipped>;
// One of the outcome's lists.
using Fate = std::vector<std::string> Outcome::*;

// A folder that cannot be listed counts as empty, so stage then answers an empty outcome and logs
// nothing.
std::vector<std::string> translationsIn(const fs::path& folder) try {
  auto names = list_directory(folder);
  std::erase_if(names, [](const fs::path& name) { return name.extension() != ".qlmbible"; });
  return names;
} catch (const FileError&) {
  return {};
}

// The catch takes every standard exception, so one bad entry voids the whole manifest and not just
// that entry.
std::optional<ProvenanceDocument> readManifest(const fs::path& folder) try {
  const auto json = parse_json(read_file(folder / manifestName));
  if (!json || json->at("format") != 1 || !json->at("files").is_object()) return std::nullopt;
  ProvenanceDocument files;
  for (const auto& [name, entry] : json->at("files").items()) {
    files[name] = {read_json<std::string>(entry.at("current")),
                   read_json<std::vector<std::string>>(entry.at("superseded"))};
  }
  return files;
} catch (const std::exception&) {
  return std::nullopt;
}

std::optional<std::string> digestOf(const fs::path& path) try {
  constexpr std::size_t chunkSize = 1 << 20;
  File file = File::open(path);
  Sha256 hasher;
  // The buffer is reused for each read. A read of zero bytes ends the loop, and only the bytes
  // just read are hashed, because the last read may not fill the chunk.
  std::string chunk(chunkSize, '\0');
  while (const std::size_t size = file.read(chunk)) hasher.update({chunk.data(), size});
  return to_hex(hasher.finish());
} catch (const FileError&) {
  return std::nullopt;
}

// Whole or not at all: half a copy would pass for the operator's own file ever after.
void copyWhole(const fs::path& source, const fs::path& destination) {
  write_atomic(destination, read_file(source));
}

// Moves the old file aside before copying. With a digest that starts 1a2b3c4d, a.qlmbible is kept
// as a.qlmbible.superseded-1a2b3c4d.
Fate upgrade(const fs::path& source, const fs::path& destination, const std::string& digest) {
  const std::string name = source.filename();
  const fs::path aside = destination.native() + ".superseded-" + digest.substr(0, 8);
  try {
    // Whatever already bears the aside name is kept: the upgrade gives up here, before the shelf
    // has changed.
    if (link_info(aside)) {
      logWarning("{} was not upgraded: {} already exists", name, aside.filename().native());
      return &Outcome::failed;
    }
    rename_over(destination, aside);
  } catch (const FileError& error) {
    logWarning("{} was not upgraded: {}", name, error.what());
    return &Outcome::failed;
  }
  try {
    copyWhole(source, destination);
    return &Outcome::upgraded;
  } catch (const FileError& error) {
    // This overload reports an error through its argument instead of throwing, so the handler goes
    // on to its log line and result.
    std::error_code ignored;
    fs::rename(aside, destination, ignored);
    logWarning("{} was not upgraded and was put back: {}", name, error.what());
    return &Outcome::failed;
  }
}

Fate stageFile(const fs::path& source, const fs::path& shelf, const ProvenanceDocument& manifest) {
  const std::string name = source.filename();
  const fs::path destination = shelf / name;
  const auto entry = manifest.find(name);
  // Checked before anything is copied: a file without a manifest entry could not be recognised on
  // a later run.
  if (entry == manifest.end()) {
    logWarning("bundled translation {} was not staged: {} does not describe it", name, manifestName);
    return &Outcome::failed;
  }
  try {
    if (!link_info(destination)) {
      copyWhole(source, destination);
      return &Outcome::staged;
    }
  } catch (const FileError& error) {
    logWarning("bundled translation {} was not staged: {}", name, error.what());
    return &Outcome::failed;
  }

  const auto digest = digestOf(destination);
  if (!digest) {
    logWarning("{} is on the shelf and could not be read; left alone", name);
    return &Outcome::failed;
  }
  // Tested before the superseded list, so a digest that stands in both is not upgraded.
  if (*digest == entry->second.current) return &Outcome::alreadyCurrent;
  if (std::ranges::count(entry->second.superseded, *digest) > 0) return upgrade(source, destination, *digest);
  logInfo("{} on the shelf is not a file Quillmere shipped; left alone", name);
  return &Outcome::leftAlone;
}

}  // namespace

Outcome stage(const fs::path& source, const fs::path& libraryRoot) {
  const auto names = translationsIn(source);
  if (names.empty()) return {};
  const auto manifest = readManifest(source);
  if (!manifest) {
    logWarning("no bundled translation was staged: {} is missing or unreadable", manifestName);
    // Listing every name as failed lets the caller tell this from a source without translations,
    // which gives an empty outcome.
    return {.failed = names};
  }
  const fs::path shelf = libraryRoot / "bibles";
  try {
    make_directories(shelf);
  } catch (const FileError& error) {
    logWarning("no bundled translation was staged: {}", error.what());
    return {.failed = names};
  }

  Outcome outcome;
  // The member pointer from stageFile selects the list, so each name lands in exactly one.
  for (const auto& name : names) (outcome.*stageFile(source / name, shelf, *manifest)).push_back(name);
  return outcome;
}

}  // namespace qlm::BundledTranslations
