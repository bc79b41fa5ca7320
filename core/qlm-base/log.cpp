/*
 * Appends one line per call to a log file under the library's root, first creating the directory
 * and moving an over-full file aside. The size check, the rename and the append all run under one
 * process-wide lock. A sink with an empty root returns before it touches the lock or the disk.
 */
#include "core/qlm-base/log.h"

#include <fmt/format.h>

#include <array>
#include <mutex>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/files.h"

namespace qlm_base {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t rotation_bytes = 8 * 1024 * 1024;

// Shared by every core in the process, so lines never interleave and a file rotates once.
std::mutex log_mutex;

std::string level_name(LogLevel level) {
  constexpr std::array names{"trace", "debug", "info", "warn", "error"};
  const auto number = std::to_underlying(level);
  return number < names.size() ? names[number] : fmt::format("level={}", number);
}

void rotate_if_full(const fs::path& file) {
  std::error_code failure;
  // A missing file makes `file_size` report a failure, so the very first line skips rotation. The
  // line about to be written isn't counted, so a file can end slightly above the limit.
  if (const auto size = fs::file_size(file, failure); failure || size <= rotation_bytes) return;
  // The rename replaces an earlier ".1", so one old file is kept. If it fails, the error is
  // dropped and lines go on into the full file.
  fs::rename(file, fs::path(file) += ".1", failure);
}

}  // namespace

void LogSink::write(LogLevel level, std::string_view target, std::string_view message) const {
  if (library_root_.empty()) return;
  const std::scoped_lock lock(log_mutex);
  const fs::path file = library_root_ / "logs" / "quillmere.log";
  try {
    make_directories(file.parent_path());
    rotate_if_full(file);
    File::append(file).write(fmt::format("{} {} {}: {}\n", utc_timestamp(unix_milliseconds()),
                                         level_name(level), target, message));
  } catch (const FileError&) {
    // There is nowhere left to report this.
  }
}

}  // namespace qlm_base
