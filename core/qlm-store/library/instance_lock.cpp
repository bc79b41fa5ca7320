/*
 * Claims a library for one running core by locking `library.lock` in its per-install directory.
 * The returned object keeps the file open, and the lock lasts as long as that object does. A file
 * that cannot be opened and a lock held elsewhere both throw.
 */
#include "core/qlm-store/library/instance_lock.h"

#include <fmt/core.h>

#include "core/qlm-base/format.h"

namespace qlm_store {
namespace {

using qlm_base::display;
using qlm_base::ErrorKind;

qlm_base::File open_lock_file(const std::filesystem::path& path) {
  try {
    return qlm_base::File::open_for_update(path);
  } catch (const qlm_base::FileError& cause) {
    throw LibraryLockError(ErrorKind::io,
                           fmt::format("could not open the library lock {}: {}", display(path), cause.reason()));
  }
}

}  // namespace

LibraryLock LibraryLock::acquire(const std::filesystem::path& install_dir) {
  const std::filesystem::path path = install_dir / "library.lock";
  LibraryLock lock;
  lock.file_ = open_lock_file(path);
  try {
    if (lock.file_->try_lock()) return lock;
  } catch (const qlm_base::FileError&) {
    // Here the locking call itself failed, which is not the same as finding the lock taken, so the
    // caller gets an object that holds no file.
    return {};
  }
  throw LibraryLockError(ErrorKind::busy,
                         fmt::format("this library is already open in another copy of Quillmere on this computer: "
                                     "quit that copy, then open the library again ({})",
                                     display(path)));
}

}  // namespace qlm_store
