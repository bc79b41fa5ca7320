/*
 * Decides where a downloaded release lies on disk and checks the file against the listing. Each
 * version has its own folder under the staging folder, so removing a version takes its file along.
 * Verification compares the size first and then the SHA-256 of the whole content.
 */
#include "core/qlm-update/staging.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/error.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-update/fetch.h"

namespace qlm_update {
namespace {

namespace fs = std::filesystem;

// No slash is in the allowed set and a leading dot is refused, so the name is a single path
// component and never "." or "..".
bool is_safe_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

}  // namespace

std::string file_name(const Release& release) {
  std::string_view url = release.url;
  url = url.substr(0, url.find_first_of("?#"));
  if (const auto slash = url.rfind('/'); slash != std::string_view::npos) url.remove_prefix(slash + 1);
  if (is_safe_name(url)) return std::string(url);
  // Reached, for example, when the address ends in a slash or its last part holds a percent sign.
  return "Quillmere-" + release.version;
}

fs::path staged_path(const fs::path& staging_dir, const Release& release) {
  return staging_dir / release.version / file_name(release);
}

void remove_version(const fs::path& staging_dir, std::string_view version) {
  std::error_code ignored;
  fs::remove_all(staging_dir / fs::path(std::string(version)), ignored);
}

std::optional<std::string> verify_file(const fs::path& path, const Release& release,
                                       const std::atomic<bool>* cancel) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return "the downloaded file is gone";
  // Compared before reading, so a file of the wrong length is refused without hashing it.
  if (size != release.bytes) return "the downloaded file's size changed";
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return qlm_base::os_error_text(errno);
  const qlm_base::Descriptor owned(descriptor);
  qlm_base::Sha256 digest;
  std::vector<char> buffer(fetch::piece_bytes);
  for (;;) {
    // Cancelling comes back as a text like any fault, so a result here doesn't by itself mean that
    // the file is bad.
    if (cancel != nullptr && cancel->load()) return "cancelled";
    const ssize_t got = ::read(owned.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return qlm_base::os_error_text(errno);
    }
    if (got == 0) break;
    digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  if (qlm_base::to_hex(digest.finish()) != release.sha256) return "the downloaded file's checksum changed";
  return std::nullopt;
}

}  // namespace qlm_update
