// A release folder's manifest, share/quillmere/release.json: the app's id, its exact version and
// every file's path, mode, size and SHA-256 (or a link's target), signed with the maker's Ed25519
// key. A folder is genuine when its manifest verifies against the listing key, every file matches,
// nothing unlisted is there and no link leaves the folder. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/signature.h"

namespace qlm::update {

// Where a release folder keeps its manifest.
inline constexpr std::string_view manifestPath = "share/quillmere/release.json";
// The most entries a manifest may list, and the largest manifest read.
inline constexpr std::size_t maxManifestFiles = 100'000;
inline constexpr std::uintmax_t maxManifestBytes = 32 * 1024 * 1024;

struct ManifestEntry {
  std::string path;  // relative, with "/" between folders
  std::uint32_t mode = 0;
  std::uint64_t size = 0;
  std::string sha256;
  std::optional<std::string> link;  // a symbolic link's target instead of content

  friend bool operator==(const ManifestEntry&, const ManifestEntry&) = default;
};

struct Manifest {
  std::string id;
  std::string version;
  std::vector<ManifestEntry> files;
};

// Whether `folder` holds a manifest at all: a release folder, as against a build tree.
[[nodiscard]] bool isReleaseFolder(const std::filesystem::path& folder);

// The manifest's record as it stands, before any signature is looked at.
[[nodiscard]] std::expected<Manifest, std::string> readManifest(const std::filesystem::path& folder);
// The record, only when its signature verifies against `key` (standard base64 of 32 bytes).
[[nodiscard]] std::expected<Manifest, std::string> readSignedManifest(const std::filesystem::path& folder,
                                                                      std::string_view key);
// What differs between the folder and its manifest, if anything: every file is hashed.
[[nodiscard]] std::optional<std::string> checkTree(const std::filesystem::path& folder,
                                                   const Manifest& manifest);
// Signed by `key` and whole.
[[nodiscard]] std::optional<std::string> whyNotGenuine(const std::filesystem::path& folder,
                                                       std::string_view key);

// The folder as it stands, for the maker's release tool. Throws std::runtime_error for what no
// release may hold (devices, pipes, links that leave the folder).
[[nodiscard]] Manifest describeTree(const std::filesystem::path& folder, std::string id, std::string version);
// release.json's text for that manifest, signed with the maker's key.
[[nodiscard]] std::string signedManifestText(const Manifest& manifest, const qlm_base::Ed25519KeyPair& keys);

// Whether a link's target, read from where it lies, stays inside the folder.
[[nodiscard]] bool linkStaysInside(std::string_view linkPath, std::string_view target);

}  // namespace qlm::update
