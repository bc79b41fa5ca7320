/*
 * Turns POSIX file calls into steps that either succeed or throw an error naming the step, the
 * path and the `errno`. Most calls go through `attempt`, which consults the test seam and retries
 * after signals; `perform` throws on what still fails, and `perform_if_present` lets a missing
 * path through as an answer. `File` and the free functions are built on these. The atomic writers
 * depend on a strict order: write a temporary sibling, flush it, rename it over the target, then
 * flush the folder, with a guard that unlinks temporaries if anything throws first.
 */
#include "core/qlm-base/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <cerrno>
#include <utility>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"

namespace qlm_base {
namespace {

namespace fs = std::filesystem;

std::string_view verb_of(FileStep step) {
  switch (step) {
    case FileStep::open: return "open";
    case FileStep::create:
    case FileStep::make_directory: return "create";
    case FileStep::read: return "read";
    case FileStep::write:
    case FileStep::sync: return "write";
    case FileStep::rename: return "replace";
    case FileStep::remove: return "remove";
    case FileStep::stat: return "stat";
    case FileStep::list: return "list";
  }
  // Each enumerator returns above, so a new `FileStep` needs its own case; falling through to here
  // is undefined behaviour.
  std::unreachable();
}

[[noreturn]] void fail(FileStep step, const fs::path& path, int error_number) {
  throw FileError(fmt::format("{} {}", verb_of(step), display(path)), error_number);
}

// Makes a system call, again when a signal interrupts it. Answers its result, or -1 with `errno`.
template <typename Call>
ssize_t attempt(FileStep step, const fs::path& path, Call call) {
  // The system would stop reading the name at a NUL and act on another file.
  const int refusal = path.native().contains('\0') ? EINVAL : injected_file_error(step, path);
  // A refusal is reported through `errno` and -1, exactly as the system call would, so callers
  // need only one failure path. The seam is asked once for each attempt, not again for each retry.
  if (refusal != 0) {
    errno = refusal;
    return -1;
  }
  while (true) {
    const ssize_t result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

template <typename Call>
ssize_t perform(FileStep step, const fs::path& path, Call call) {
  const ssize_t result = attempt(step, path, call);
  if (result < 0) fail(step, path, errno);
  return result;
}

// False when the path does not exist; any other failure throws.
template <typename Call>
bool perform_if_present(FileStep step, const fs::path& path, Call call) {
  if (attempt(step, path, call) >= 0) return true;
  // `errno` is read straight after `attempt`; any call placed in between could overwrite it.
  if (errno != ENOENT) fail(step, path, errno);
  return false;
}

FileType type_of(mode_t mode) {
  if (S_ISREG(mode)) return FileType::regular;
  if (S_ISDIR(mode)) return FileType::directory;
  return S_ISLNK(mode) ? FileType::symlink : FileType::other;
}

FileInfo info_of(const struct stat& status) {
  // Seconds are scaled with saturation because a file may carry any timestamp, and `int64_t`
  // nanoseconds reach only about 292 years either side of 1970.
  const auto whole_ns = saturating_mul<std::int64_t>(status.st_mtim.tv_sec, 1'000'000'000);
  return {.type = type_of(status.st_mode),
          .size = saturating_cast<std::uint64_t>(status.st_size),
          .modified_ns = saturating_add(whole_ns, status.st_mtim.tv_nsec),
          .device = status.st_dev,
          .inode = status.st_ino};
}

// With flags of 0 links are followed, so a link whose target is gone counts as absent; with
// `AT_SYMLINK_NOFOLLOW` the link itself is described.
std::optional<FileInfo> look_up(const fs::path& path, int flags) {
  struct stat status{};
  const auto call = [&] { return fstatat(AT_FDCWD, path.c_str(), &status, flags); };
  if (!perform_if_present(FileStep::stat, path, call)) return std::nullopt;
  return info_of(status);
}

// Refuses, before anything is created, a target that cannot be a file's name: "/" and "" have no
// relative part, "a/" has an empty last part, and "a/.." names a folder. This throws a plain
// `Error` of kind `corrupt`, not a `FileError`.
void require_replaceable(const fs::path& target) {
  const auto refuse = [&](std::string_view need) {
    throw Error(ErrorKind::corrupt, fmt::format("{}: a document path needs {}", display(target), need));
  };
  if (!target.has_relative_path()) refuse("a directory");
  const fs::path name = target.filename();
  if (name.empty() || name == "." || name == "..") refuse("a file name");
}

}  // namespace

// The base class is initialised before the members, so the message is formatted from `context`
// before it is moved away.
FileError::FileError(std::string context, int error_number)
    : Error(ErrorKind::io, fmt::format("{}: {}", context, os_error_text(error_number))),
      context_(std::move(context)),
      error_number_(error_number) {}

bool FileError::is_not_found() const { return error_number_ == ENOENT; }

File::File(const fs::path& path, int flags, mode_t mode) : path_(path) {
  // Any mode that may create the file is reported as "create", even when the file already exists.
  const FileStep step = (flags & O_CREAT) != 0 ? FileStep::create : FileStep::open;
  descriptor_ =
      static_cast<int>(perform(step, path, [&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }));
}

// Non-blocking, so that a pipe left where a file is expected cannot hang the reader.
File File::open(const fs::path& path) { return {path, O_RDONLY | O_NONBLOCK, 0}; }

File File::create(const fs::path& path, mode_t mode) { return {path, O_WRONLY | O_CREAT | O_TRUNC, mode}; }

File File::create_new(const fs::path& path, mode_t mode) { return {path, O_WRONLY | O_CREAT | O_EXCL, mode}; }

File File::append(const fs::path& path) { return {path, O_WRONLY | O_CREAT | O_APPEND, 0666}; }

File File::open_for_update(const fs::path& path) { return {path, O_RDWR | O_CREAT, 0666}; }

// The source is left with -1, so its destructor does not close the descriptor a second time.
File::File(File&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}

// Swapping means that the file held here before stays open, along with any lock on it, until
// `other` is destroyed.
File& File::operator=(File&& other) noexcept {
  std::swap(path_, other.path_);
  std::swap(descriptor_, other.descriptor_);
  return *this;
}

File::~File() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t File::read(std::span<char> buffer) {
  std::size_t filled = 0;
  // The system may return fewer bytes than asked for before the end, so only a count of 0 ends the
  // loop early.
  while (filled < buffer.size()) {
    const auto rest = buffer.subspan(filled);
    const ssize_t count =
        perform(FileStep::read, path_, [&] { return ::read(descriptor_, rest.data(), rest.size()); });
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

std::size_t File::read_at(std::uint64_t offset, std::span<char> buffer) const {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const auto rest = buffer.subspan(filled);
    const ssize_t count = perform(FileStep::read, path_, [&] {
      // `pread` does not move the file's position, so the offset has to advance by what is already
      // filled.
      return ::pread(descriptor_, rest.data(), rest.size(), static_cast<off_t>(offset + filled));
    });
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

std::string File::read_to_end() {
  // One byte more than the file holds, so that the first pass usually sees its end.
  std::string bytes(info().size + 1, '\0');
  std::size_t filled = read(bytes);
  // A full buffer means that the end has not been seen. A file of 10 bytes gets a buffer of 11,
  // reads 10 and skips this loop. If it has grown, all 11 fill, the buffer doubles to 22 and
  // reading goes on from there. Files that report a size of 0 but have content are read the same
  // way, starting from 1 byte.
  while (filled == bytes.size()) {
    bytes.resize(bytes.size() * 2);
    filled += read(std::span(bytes).subspan(filled));
  }
  bytes.resize(filled);
  return bytes;
}

void File::seek(std::uint64_t offset) {
  // Seeking counts as a read step, both for the test seam and in the error's wording.
  perform(FileStep::read, path_,
          [&] { return lseek(descriptor_, saturating_cast<off_t>(offset), SEEK_SET); });
}

void File::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count =
        perform(FileStep::write, path_, [&] { return ::write(descriptor_, bytes.data(), bytes.size()); });
    // A write that accepts nothing would otherwise repeat forever. Short writes are normal, and
    // the loop continues with the rest.
    if (count == 0) fail(FileStep::write, path_, EIO);
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

void File::truncate(std::uint64_t size) {
  perform(FileStep::write, path_, [&] { return ftruncate(descriptor_, saturating_cast<off_t>(size)); });
}

void File::sync() {
  perform(FileStep::sync, path_, [this] { return fsync(descriptor_); });
}

bool File::try_lock() {
  // Called directly rather than through `perform`, since a lock held elsewhere is an answer and
  // not a failure. The lock belongs to this opening of the file, so a second `File` on the same
  // path is refused even within one process.
  if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return true;
  // Saved first, because building the message may change `errno`.
  const int error_number = errno;
  if (error_number == EWOULDBLOCK) return false;
  throw FileError(fmt::format("lock {}", display(path_)), error_number);
}

FileInfo File::info() const {
  struct stat status{};
  perform(FileStep::stat, path_, [&] { return fstat(descriptor_, &status); });
  return info_of(status);
}

std::string read_file(const fs::path& path) { return File::open(path).read_to_end(); }

std::optional<std::string> read_file_if_present(const fs::path& path) {
  try {
    return read_file(path);
  } catch (const FileError& error) {
    // A missing parent folder also reports `ENOENT`, so it too gives nothing.
    if (error.is_not_found()) return std::nullopt;
    throw;
  }
}

std::string read_file_prefix(const fs::path& path, std::size_t limit) {
  File file = File::open(path);
  // Bounded by the file's size, so a huge limit does not allocate a huge buffer. The resize below
  // covers a file that shrank in between.
  std::string bytes(std::min<std::uint64_t>(limit, file.info().size), '\0');
  bytes.resize(file.read(bytes));
  return bytes;
}

void write_atomic(const fs::path& target, std::string_view bytes, mode_t mode) {
  require_replaceable(target);
  // The process and thread ids keep simultaneous writers of one target off each other's temporary,
  // as in "notes.tmp-412-415". As a sibling, it is on the target's file system, which a rename
  // requires.
  const fs::path temporary = fs::path(target) += fmt::format(".tmp-{}-{}", getpid(), gettid());
  File file = File::create(temporary, mode);
  ScopeGuard discard([&] { ::unlink(temporary.c_str()); });
  file.write(bytes);
  // Must come before the rename; otherwise a crash could leave the target's name on content that
  // never reached the disk.
  file.sync();
  rename_over(temporary, target);
  discard.dismiss();
  // The result is ignored: the target is already replaced, and some file systems cannot flush a
  // folder. A bare file name has no parent, so the current directory is used.
  sync_dir(target.has_parent_path() ? target.parent_path() : ".");
}

void write_atomic_all(std::span<const AtomicWrite> files, mode_t mode) {
  // Files open at once, each flushed on a thread of its own: flushes that wait together are
  // committed together.
  constexpr std::size_t group = 64;
  constexpr std::size_t flushers = group;
  std::vector<fs::path> temporaries;
  temporaries.reserve(files.size());
  // Covers the temporaries of all groups. Those already renamed no longer exist under these names,
  // so unlinking them does nothing.
  ScopeGuard discard([&] {
    for (const fs::path& temporary : temporaries) ::unlink(temporary.c_str());
  });
  // Grouping bounds the open descriptors and threads: 150 files go in rounds of 64, 64 and 22, and
  // each round closes its files before the next.
  for (std::size_t first = 0; first < files.size(); first += group) {
    const std::size_t count = std::min(group, files.size() - first);
    std::vector<File> written;
    written.reserve(count);
    for (std::size_t i = first; i < first + count; ++i) {
      require_replaceable(files[i].target);
      // `i` counts across all groups, so even two entries with the same target get separate
      // temporaries.
      temporaries.push_back(fs::path(files[i].target) += fmt::format(".tmp-{}-{}-{}", getpid(), gettid(), i));
      written.push_back(File::create(temporaries.back(), mode));
      written.back().write(files[i].bytes);
    }
    std::atomic<std::size_t> next = 0;
    std::mutex failed_lock;
    std::exception_ptr failed;
    {
      // The threads join when this block ends, before `failed` is read and `written` is destroyed.
      std::vector<std::jthread> threads;
      for (std::size_t t = 0; t < std::min(flushers, count); ++t) {
        threads.emplace_back([&] {
          // The atomic increment gives each index to exactly one thread.
          for (std::size_t i = next++; i < count; i = next++) {
            try {
              written[i].sync();
            } catch (...) {
              // An exception leaving a thread would end the process, so the first one is kept for
              // the caller while the other flushes carry on.
              const std::scoped_lock lock(failed_lock);
              if (!failed) failed = std::current_exception();
            }
          }
        });
      }
    }
    if (failed) std::rethrow_exception(failed);
  }
  // Renames begin only once every group is flushed, so a failed write or flush leaves all targets
  // untouched. They run in the given order, so the last entry for a repeated target wins.
  std::set<fs::path> folders;
  for (std::size_t i = 0; i < files.size(); ++i) {
    rename_over(temporaries[i], files[i].target);
    folders.insert(files[i].target.has_parent_path() ? files[i].target.parent_path() : ".");
  }
  discard.dismiss();
  for (const fs::path& folder : folders) sync_dir(folder);
}

void rename_over(const fs::path& source, const fs::path& target) {
  perform(FileStep::rename, target, [&] { return ::rename(source.c_str(), target.c_str()); });
}

bool sync_dir(const fs::path& directory) {
  try {
    File::open(directory).sync();
    return true;
  } catch (const FileError&) {
    return false;
  }
}

bool remove_file(const fs::path& path) {
  return perform_if_present(FileStep::remove, path, [&] { return ::unlink(path.c_str()); });
}

void make_directories(const fs::path& path, mode_t mode) {
  const auto make = [&] {
    return attempt(FileStep::make_directory, path, [&] { return ::mkdir(path.c_str(), mode); });
  };
  if (make() == 0) return;
  // Only a missing parent is worth recursing for, and the path tests stop the recursion at the
  // root or at a bare name. For "a/b/c" with only "a" present, the first try fails, the recursion
  // makes "a/b", and the second try succeeds.
  if (errno == ENOENT && path.has_relative_path() && path.has_parent_path()) {
    make_directories(path.parent_path(), mode);
    if (make() == 0) return;
  }
  const int error_number = errno;
  std::error_code ignored;
  // A directory that already exists, or that another process made meanwhile, counts as success.
  // Anything else throws the error of the last `mkdir`, saved before this check could disturb it.
  if (!fs::is_directory(path, ignored)) fail(FileStep::make_directory, path, error_number);
}

std::optional<FileInfo> file_info(const fs::path& path) { return look_up(path, 0); }

std::optional<FileInfo> link_info(const fs::path& path) { return look_up(path, AT_SYMLINK_NOFOLLOW); }

std::vector<std::string> list_directory(const fs::path& directory) {
  // The directory iterator does not pass through `attempt`, so the seam is asked here.
  if (const int refusal = injected_file_error(FileStep::list, directory)) {
    fail(FileStep::list, directory, refusal);
  }
  std::vector<std::string> names;
  std::error_code failure;
  for (fs::directory_iterator entry(directory, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    names.push_back(entry->path().filename().native());
  }
  // An error while opening or advancing also ends the loop, so this check keeps a partial list
  // from passing as complete.
  if (failure) fail(FileStep::list, directory, failure.value());
  std::ranges::sort(names);
  return names;
}

}  // namespace qlm_base
