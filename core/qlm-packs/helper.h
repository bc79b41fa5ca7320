// The converter program's download: the build's pinned archive for this computer, fetched into the
// installation's per-computer folder, proved, unpacked, and kept as exactly one verified version.
// Running the program is the caller's. Every operation may run on any thread, several at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qlm_packs::helper {

inline constexpr std::string_view folder_name = "ffmpeg-helper";
inline constexpr std::string_view marker_name = ".verified";

// The build's archive made ready for download.
struct Pin {
  std::string url;
  std::uint64_t size = 0;
  std::string sha256;
  std::string program;  // its path inside the archive, "/"-separated
};

// One platform's published archive.
struct Artefact {
  std::string platform;
  std::string archive;
  std::string program;
  std::uint64_t size = 0;
  std::string sha256;

  [[nodiscard]] Pin pin(std::string_view download_base) const;
  // This computer's artefact from a build setting "FILE SIZE SHA256"; the program is the archive's
  // name without ".tar.bz2", then "/ffmpeg".
  [[nodiscard]] static std::optional<Artefact> from_setting(std::string_view platform, std::string_view setting);
};

// The platform this build was made for: "linux-x86_64" or "linux-arm64".
[[nodiscard]] std::string_view this_platform();

class HelperError : public std::runtime_error {
 public:
  enum class Kind { Unavailable, Cancelled, Download, Unpack, Save };
  HelperError(Kind kind, const std::string& text);
  [[nodiscard]] Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

class Downloaded {
 public:
  // `local` is a program to use as it is when it names a regular file.
  Downloaded(std::optional<Pin> pin, std::optional<std::filesystem::path> local);

  [[nodiscard]] const std::optional<Pin>& pin() const { return pin_; }
  // Whether this computer can have the program: a usable local one, or a pin.
  [[nodiscard]] bool available() const;
  // The program's path, after downloading and unpacking it when it is not installed.
  [[nodiscard]] std::expected<std::filesystem::path, HelperError> ensure(const std::filesystem::path& folder,
                                                                        const std::atomic<bool>& cancel,
                                                                        const Progress& progress) const;
  // Removes older versions and stray files; a download of a process that still runs stays.
  void sweep(const std::filesystem::path& folder) const;

 private:
  [[nodiscard]] std::optional<std::filesystem::path> installed(const std::filesystem::path& folder) const;
  [[nodiscard]] std::filesystem::path version_folder(const std::filesystem::path& folder) const;

  std::optional<Pin> pin_;
  std::optional<std::filesystem::path> local_;
};

// Whether a path is a relative one of plain names (and "."), with no root and no "..".
[[nodiscard]] bool relative(std::string_view path);

}  // namespace qlm_packs::helper
