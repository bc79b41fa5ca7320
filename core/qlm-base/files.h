// The engine's file access. Every step throws `FileError`, and can be made to fail by a test
// (see file_faults.h). The functions suit any thread; a `File` belongs to one at a time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/error.h"

namespace qlm_base {

// Reads "{context}: {the system's message}", as in "read /a/b: Permission denied (os error 13)".
class FileError : public Error {
 public:
  FileError(std::string context, int error_number);

  [[nodiscard]] const std::string& context() const { return context_; }
  [[nodiscard]] int error_number() const { return error_number_; }
  // The system's message alone.
  [[nodiscard]] std::string reason() const { return os_error_text(error_number_); }
  [[nodiscard]] bool is_not_found() const;

 private:
  std::string context_;
  int error_number_;
};

enum class FileType { regular, directory, symlink, other };

struct FileInfo {
  FileType type = FileType::other;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // Since the Unix epoch.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  [[nodiscard]] bool is_regular() const { return type == FileType::regular; }
  [[nodiscard]] bool is_directory() const { return type == FileType::directory; }
  [[nodiscard]] std::int64_t modified_seconds() const { return modified_ns / 1'000'000'000; }
  bool operator==(const FileInfo&) const = default;
};

// An open file, closed on exec and on destruction.
class File {
 public:
  [[nodiscard]] static File open(const std::filesystem::path& path);
  // For writing: `create` truncates what is there and `create_new` refuses it.
  [[nodiscard]] static File create(const std::filesystem::path& path, mode_t mode = 0666);
  [[nodiscard]] static File create_new(const std::filesystem::path& path, mode_t mode = 0666);
  // These two create a missing file and keep an existing one's content.
  [[nodiscard]] static File append(const std::filesystem::path& path);
  [[nodiscard]] static File open_for_update(const std::filesystem::path& path);

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  // Fills the buffer, and returns less than its size only at the end of the file.
  [[nodiscard]] std::size_t read(std::span<char> buffer);
  // The same from a given offset, leaving the file's position alone; safe on several threads at once.
  [[nodiscard]] std::size_t read_at(std::uint64_t offset, std::span<char> buffer) const;
  [[nodiscard]] std::string read_to_end();
  void seek(std::uint64_t offset);
  void write(std::string_view bytes);
  void truncate(std::uint64_t size);
  // Flushes to stable storage.
  void sync();
  // Takes the exclusive advisory lock until the file is closed. False when another holds it.
  [[nodiscard]] bool try_lock();

  [[nodiscard]] FileInfo info() const;
  [[nodiscard]] int descriptor() const { return descriptor_; }

 private:
  File(const std::filesystem::path& path, int flags, mode_t mode);

  std::filesystem::path path_;
  int descriptor_ = -1;
};

[[nodiscard]] std::string read_file(const std::filesystem::path& path);
// Nothing only when the file does not exist.
[[nodiscard]] std::optional<std::string> read_file_if_present(const std::filesystem::path& path);
// At most the first `limit` bytes.
[[nodiscard]] std::string read_file_prefix(const std::filesystem::path& path, std::size_t limit);

// Replaces the file so that a reader, or the next start after a crash, finds the old content or
// the new, never a mix: a temporary sibling is flushed and renamed over the target.
void write_atomic(const std::filesystem::path& target, std::string_view bytes, mode_t mode = 0666);

// The same for several files that are acknowledged together. Each file is flushed before it is
// renamed over its target, as above, but the flushes run side by side so that the filesystem
// commits them in a few journal writes rather than one for each file, and each folder is flushed
// once at the end. A failure leaves every target that was not yet renamed as it was.
struct AtomicWrite {
  std::filesystem::path target;
  std::string bytes;
};
void write_atomic_all(std::span<const AtomicWrite> files, mode_t mode = 0666);

void rename_over(const std::filesystem::path& source, const std::filesystem::path& target);
// Flushes a directory's entries. False when it could not; some file systems never can.
bool sync_dir(const std::filesystem::path& directory);
// False when there was no such file.
bool remove_file(const std::filesystem::path& path);
// Makes the directory and its missing parents.
void make_directories(const std::filesystem::path& path, mode_t mode = 0777);

// Nothing only when the path does not exist. `file_info` follows links and `link_info` does not.
[[nodiscard]] std::optional<FileInfo> file_info(const std::filesystem::path& path);
[[nodiscard]] std::optional<FileInfo> link_info(const std::filesystem::path& path);
// The names in a directory, sorted by their bytes. They may not be valid UTF-8.
[[nodiscard]] std::vector<std::string> list_directory(const std::filesystem::path& directory);

}  // namespace qlm_base
