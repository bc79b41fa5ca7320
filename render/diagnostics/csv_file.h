// The files that the renderer's diagnostics write, and the switch that turns one on.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "core/qlm-base/files.h"
#include "platform/log.h"

namespace qlm {

namespace BuildConfiguration {
#ifdef __OPTIMIZE__
inline constexpr std::string_view name = "release";
#else
inline constexpr std::string_view name = "debug";
#endif
}  // namespace BuildConfiguration

// Replaces the file, making its folders, and writes the build's name and the column header.
// Throws FileError.
[[nodiscard]] inline qlm_base::File createCsvFile(const std::filesystem::path& path,
                                                  std::string_view header) {
  if (path.has_parent_path()) qlm_base::make_directories(path.parent_path());
  qlm_base::File file = qlm_base::File::create(path);
  file.write(fmt::format("# build: {}\n{}\n", BuildConfiguration::name, header));
  return file;
}

// A `Recorder` on the file that its environment variable names. Null when there is no such
// variable, or, with a line in the log, when the file cannot be written.
template <class Recorder, class... Args>
[[nodiscard]] std::unique_ptr<Recorder> recorderFromEnvironment(std::string_view activity, Args... args) {
  const char* path = std::getenv(Recorder::environmentKey);
  if (path == nullptr || *path == '\0') return nullptr;
  try {
    return std::make_unique<Recorder>(path, args...);
  } catch (const qlm_base::FileError& error) {
    logError("{}={} could not be opened: {}. {} is off.", Recorder::environmentKey, path, error.reason(),
             activity);
    return nullptr;
  }
}

}  // namespace qlm
