/*
 * Unpacks a release tarball entry by entry, judging each entry's path, mode and type before
 * creating anything for it. The outer function creates the destination, hands the work to
 * unpackInto and removes the folder again if that fails, so callers see a whole tree or none.
 * Errors carry a flag that separates a tarball refused for its content from a disk that couldn't
 * be written. Whether the files match a signed manifest is not decided here.
 */
#include "platform/update/unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/error.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "platform/update/release_manifest.h"

namespace qlm::update {
namespace {

namespace fs = std::filesystem;

// For faults of the tarball: leaves notWritten false. Its counterpart below sets it for faults of
// this machine, such as a full disk.
std::unexpected<UnpackError> refused(std::string reason) {
  return std::unexpected(UnpackError{false, std::move(reason)});
}
std::unexpected<UnpackError> written(std::string reason) {
  return std::unexpected(UnpackError{true, std::move(reason)});
}

struct ArchiveCloser {
  void operator()(archive* handle) const { archive_read_free(handle); }
};

// write may take fewer bytes than offered, so this continues from where it stopped and retries
// after a signal. A result of 0 sets no errno and is reported as an I/O error instead of looping
// forever.
std::expected<void, UnpackError> writeAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(descriptor, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0)
      return std::unexpected(UnpackError{true, qlm_base::os_error_text(wrote < 0 ? errno : EIO)});
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return {};
}

std::expected<void, UnpackError> unpackInto(const fs::path& tarball, const fs::path& destination) {
  const std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
  archive_read_support_filter_zstd(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), tarball.c_str(), 1 << 16) != ARCHIVE_OK) {
    return refused(qlm_base::clean_utf8(archive_error_string(reader.get())));
  }
  // Set by the first entry with a usable path; later entries must start with the same folder.
  std::optional<std::string> top;
  std::size_t entries = 0;
  std::uint64_t unpacked = 0;
  std::vector<char> buffer(1 << 16);
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    // Anything but a clean header ends the unpacking, libarchive's warnings included.
    if (status != ARCHIVE_OK) return refused(qlm_base::clean_utf8(archive_error_string(reader.get())));
    if (++entries > maxTarballEntries) return refused("the release holds too many entries");

    const char* raw = archive_entry_pathname(entry);
    std::string name = raw != nullptr ? raw : "";
    // The cleaned form is for messages; paths are built from the raw name.
    const std::string shown = qlm_base::clean_utf8(name);
    if (name.empty() || name.front() == '/') return refused(fmt::format("{} is an absolute path", shown));
    while (name.ends_with('/')) name.pop_back();
    auto parts = qlm_base::split(name, "/");
    // ".." is refused outright instead of being resolved, so even "q/bin/../x", which would stay
    // inside, is turned down.
    for (const auto part : parts) {
      if (part == "..") return refused(fmt::format("{} climbs out of the release", shown));
    }
    // Drops empty and "." parts: "q/./lib//x" becomes q, lib, x and ends up as lib/x. An entry
    // such as "./" has nothing left and is skipped.
    std::erase_if(parts, [](std::string_view part) { return part.empty() || part == "."; });
    if (parts.empty()) continue;
    if (!top) top = std::string(parts.front());
    if (parts.front() != *top) return refused(fmt::format("{} lies outside the release's folder", shown));
    parts.erase(parts.begin());
    const std::string relative = qlm_base::join(parts, "/");

    const mode_t mode = archive_entry_mode(entry);
    // 06000 covers the set-user and set-group bits: 04755 & 06000 is 04000, so that entry is
    // refused, while 0755 gives 0.
    if ((mode & 06000) != 0) return refused(fmt::format("{} has a set-id bit", shown));
    // Tested before the type, because a hard link can present itself as a regular file.
    if (archive_entry_hardlink(entry) != nullptr) return refused(fmt::format("{} is a hard link", shown));
    const fs::path target = relative.empty() ? destination : destination / relative;
    const auto type = archive_entry_filetype(entry);

    if (type == AE_IFDIR) {
      // The top folder is the destination, which unpackRelease has already created.
      if (relative.empty()) continue;
      // A folder may be listed twice, so an existing name is tolerated here and examined next.
      // lstat doesn't follow links, so a link or file left under that name by an earlier entry is
      // refused.
      if (::mkdir(target.c_str(), 0755) != 0 && errno != EEXIST)
        return written(qlm_base::os_error_text(errno));
      struct stat info{};
      if (::lstat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return refused(fmt::format("{} is not a folder", shown));
      }
      continue;
    }
    if (relative.empty()) return refused(fmt::format("{} is not a folder", shown));
    if (type == AE_IFLNK) {
      const char* link = archive_entry_symlink(entry);
      if (link == nullptr || !linkStaysInside(relative, link)) {
        return refused(fmt::format("{} links outside the release", shown));
      }
      if (::symlink(link, target.c_str()) != 0) return written(qlm_base::os_error_text(errno));
      continue;
    }
    if (type != AE_IFREG) return refused(fmt::format("{} is neither a file, a folder nor a link", shown));

    // O_EXCL makes a second entry with the same name fail instead of overwriting the first. Parent
    // folders must have been listed earlier, as open doesn't create them.
    const int descriptor =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (descriptor < 0) return written(fmt::format("{}: {}", shown, qlm_base::os_error_text(errno)));
    const qlm_base::Descriptor file(descriptor);
    for (;;) {
      const la_ssize_t got = archive_read_data(reader.get(), buffer.data(), buffer.size());
      if (got < 0) return refused(qlm_base::clean_utf8(archive_error_string(reader.get())));
      if (got == 0) break;
      // Counts real output across the whole release, not sizes claimed in headers, and does so
      // before writing, so the block that passes the limit never reaches the disk.
      unpacked += static_cast<std::uint64_t>(got);
      if (unpacked > maxUnpackedBytes) return refused("the release unpacks to too many bytes");
      if (auto wrote = writeAll(file.get(), buffer.data(), static_cast<std::size_t>(got)); !wrote)
        return wrote;
    }
    // The mask may have narrowed what was asked for; the manifest compares the exact mode.
    if (::fchmod(file.get(), mode & 0777) != 0) return written(qlm_base::os_error_text(errno));
  }
  if (!top) return refused("the release is empty");
  return {};
}

}  // namespace

std::expected<void, UnpackError> unpackRelease(const fs::path& tarball, const fs::path& destination) {
  // A failure here returns before the clean-up below, so a folder that already existed is not
  // deleted.
  if (::mkdir(destination.c_str(), 0755) != 0) return written(qlm_base::os_error_text(errno));
  auto unpacked = unpackInto(tarball, destination);
  if (!unpacked) {
    // The overload taking an error code doesn't throw, so the caller still gets the original
    // reason if removal fails.
    std::error_code ignored;
    fs::remove_all(destination, ignored);
  }
  return unpacked;
}

}  // namespace qlm::update
