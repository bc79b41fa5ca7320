// Unpacks a verified release tarball (tar with zstd) into a folder of its own, refusing whatever
// could reach outside it or carry privileges: absolute paths, "..", links that leave the folder,
// hard links, devices, pipes and set-id bits. Plain function; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace qlm::update {

// A release holds at most this many entries and unpacks to at most this many bytes.
inline constexpr std::size_t maxTarballEntries = 100'000;
inline constexpr std::uint64_t maxUnpackedBytes = std::uint64_t{8} << 30;

struct UnpackError {
  // The tarball could be read but not written out here (no room, no permission); otherwise it was
  // unreadable or held what no release may hold.
  bool notWritten = false;
  std::string reason;
};

// Unpacks `tarball` into `destination`, which must not exist yet, dropping the one top folder that
// every entry shares. On failure `destination` is removed and the reason answered.
[[nodiscard]] std::expected<void, UnpackError> unpackRelease(const std::filesystem::path& tarball,
                                                             const std::filesystem::path& destination);

}  // namespace qlm::update
