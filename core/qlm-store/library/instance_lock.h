// Keeps a second core out of a library's per-install directory. The system drops the lock when its
// holder is destroyed or dies, so none is ever stale. Owned by the core.
#pragma once

#include <filesystem>
#include <optional>

#include "core/qlm-base/error.h"
#include "core/qlm-base/files.h"

namespace qlm_store {

// Its kind is busy when another core holds the lock, and io when the lock file cannot be opened.
class LibraryLockError : public qlm_base::Error {
 public:
  using Error::Error;
};

class LibraryLock {
 public:
  // Never waits. On a file system that cannot lock, the library opens without one.
  [[nodiscard]] static LibraryLock acquire(const std::filesystem::path& install_dir);

 private:
  std::optional<qlm_base::File> file_;
};

}  // namespace qlm_store
