// The seam through which a test makes file access fail, as a full or failing disk would.
#pragma once

#include <filesystem>
#include <functional>

namespace qlm_base {

enum class FileStep { open, create, read, write, sync, rename, remove, make_directory, stat, list };

// Answers the `errno` that a step is to fail with, or 0 to let it run. A rename shows its target.
// Called on whichever thread takes the step.
using FileFault = std::function<int(FileStep, const std::filesystem::path&)>;

// Installs a fault for the whole process while it lives. One at a time.
class ScopedFileFault {
 public:
  explicit ScopedFileFault(FileFault fault);
  ScopedFileFault(const ScopedFileFault&) = delete;
  ScopedFileFault& operator=(const ScopedFileFault&) = delete;
  ~ScopedFileFault();
};

// What the installed fault says of a step; 0 when there is none.
[[nodiscard]] int injected_file_error(FileStep step, const std::filesystem::path& path);

}  // namespace qlm_base
