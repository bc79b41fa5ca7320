// The demo content download: a signed manifest naming files with their sizes and SHA-256, then each
// file into a staging folder, every byte proved before anyone reads it. Blocks the calling thread;
// keeps no state between calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-packs/keys.h"

namespace qlm_packs::demo {

inline constexpr std::uint64_t max_manifest_bytes = 262'144;
inline constexpr std::uint64_t max_total_bytes = 536'870'912;

struct DemoFile {
  std::string name;  // a relative path of [a-z0-9][a-z0-9._-]* segments
  std::uint64_t size = 0;
  std::string sha256;
};

struct Manifest {
  std::uint32_t format = 0;
  std::uint64_t version = 0;  // the server folder "v{version}" of the files
  std::string issued;
  std::vector<DemoFile> files;
};

// A refusal of the manifest or of the download; `what()` is the operator's sentence.
class ManifestError : public std::runtime_error {
 public:
  enum class Kind { Envelope, NotManifest, Format, Invalid, File };
  ManifestError(Kind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}
  [[nodiscard]] Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class DownloadError : public std::runtime_error {
 public:
  enum class Kind { Cancelled, ManifestFetch, Manifest, File, Local };
  DownloadError(Kind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}
  [[nodiscard]] Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Why one verified file did not arrive. Only `Transient` is worth another attempt.
struct FileFailure {
  enum class Kind { Cancelled, Transient, Content, Local };
  Kind kind;
  std::string text;
};

using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
using Received = std::function<void(std::uint64_t bytes)>;

[[nodiscard]] bool is_file_name(std::string_view name);
[[nodiscard]] std::expected<Manifest, ManifestError> verify(std::string_view bytes, const Keyring& keyring);
// One file into `destination`, streamed through the hash, synced, and accepted only at its exact
// size and SHA-256. Up to three attempts 250 ms apart for a transient failure.
[[nodiscard]] std::expected<void, FileFailure> fetch_verified(const std::string& url,
                                                              const std::filesystem::path& destination,
                                                              std::uint64_t size, std::string_view sha256,
                                                              const std::atomic<bool>& cancel, const Received& received);
// The manifest, then every file it lists, under `staging`.
[[nodiscard]] std::expected<Manifest, DownloadError> download(const std::string& manifest_url, const Keyring& keyring,
                                                              const std::filesystem::path& staging,
                                                              const std::atomic<bool>& cancel, const Progress& progress);

// The manifest as a host writes it, for tools and tests.
[[nodiscard]] std::string write_manifest(const Manifest& manifest);

}  // namespace qlm_packs::demo
