/*
 * Turns paths into hints and back, and does the moving, deleting, opening and reading that the
 * media code needs. Hints come from comparing paths name by name, first as they are spelt and then
 * with links resolved. Reading goes through `open_regular`, so that hashing, import and picture
 * decoding refuse the same kinds of file.
 */
#include "core/qlm-store/media/media_files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <expected>
#include <memory>

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_store::media {
namespace {

namespace fs = std::filesystem;
using qlm_base::display;
using qlm_base::FileError;
using Names = std::vector<std::string>;

// Drops "." and the empty name that a trailing slash leaves, so "/lib/./a/" gives "/", "lib", "a".
// A ".." is kept, for `hint_or_reason` to refuse.
Names names_of(const fs::path& path) {
  Names names;
  for (const fs::path& name : path) {
    if (!name.empty() && name != ".") names.push_back(name.native());
  }
  return names;
}

// Whole names are compared, so "/library" is not below "/lib", while "/lib/a/b.mp4" gives "a",
// "b.mp4".
std::optional<Names> names_below(const fs::path& root, const fs::path& path) {
  const Names above = names_of(root);
  const Names all = names_of(path);
  const auto [unmatched, rest] = std::ranges::mismatch(above, all);
  // A root such as "." has no names left and would match any path, so both must be absolute or
  // both relative.
  if (unmatched != above.end() || root.is_absolute() != path.is_absolute()) return std::nullopt;
  return Names(rest, all.end());
}

// For a root reached by another spelling, such as through a link. Both paths must exist, or
// `canonical` fails and the names are discarded.
std::optional<Names> resolved_names_below(const fs::path& root, const fs::path& path) {
  std::error_code root_fault;
  std::error_code path_fault;
  const auto names = names_below(canonical(root, root_fault), canonical(path, path_fault));
  return root_fault || path_fault ? std::nullopt : names;
}

std::expected<std::string, std::string> hint_or_reason(const fs::path& root, const fs::path& path) {
  // The spelling given comes first, so a link inside the root keeps its own name in the hint and
  // not that of its target.
  const auto names = names_below(root, path).or_else([&] { return resolved_names_below(root, path); });
  if (!names) return std::unexpected("it is not under the library root " + display(root));
  for (const std::string& name : *names) {
    if (name == "..") return std::unexpected("its path is not a plain relative path under the root");
    if (!qlm_base::is_valid_utf8(name)) return std::unexpected("its name is not UTF-8");
  }
  return qlm_base::join(*names, "/");
}

}  // namespace

std::string path_hint(const Library& library, const fs::path& path) {
  auto hint = hint_or_reason(library.root(), path);
  if (!hint) throw StoreError::io("catalogue " + display(path), hint.error());
  return std::move(*hint);
}

std::optional<std::string> try_path_hint(const Library& library, const fs::path& path) {
  auto hint = hint_or_reason(library.root(), path);
  return hint ? std::optional(std::move(*hint)) : std::nullopt;
}

bool is_at_or_under(std::string_view hint, std::string_view folder) {
  // The size test comes first, so the index stays inside `hint`. "a/b" is under "a", but "ab" is
  // not.
  return hint.starts_with(folder) && (hint.size() == folder.size() || hint[folder.size()] == '/');
}

fs::path path_of(const Library& library, const qlm_domain::MediaItem& item) {
  return library.root() / item.ref.path_hint;
}

std::optional<fs::path> thumbnail_of(const Library& library, const qlm_domain::MediaItem& item) {
  return item.thumbnail_path.transform([&](const std::string& path) { return library.cache_dir() / path; });
}

bool is_present(const fs::path& path) {
  std::error_code unexaminable;
  // `symlink_status` looks at the link itself and not its target. An entry that cannot be examined
  // counts as absent.
  return exists(symlink_status(path, unexaminable));
}

bool move_unless_taken(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Saved at once, since later calls may overwrite `errno`.
  const int fault = errno;
  if (fault == EEXIST) return false;
  // EINVAL is how the kernel reports a flag that the file system does not support; other faults
  // are final.
  if (fault != EINVAL) throw FileError("replace " + display(to), fault);
  // Some network file systems lack the flag. A hard link refuses a taken name just as firmly.
  if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
    if (unlink(from.c_str()) == 0) return true;
    const int stuck = errno;
    // The old name could not be removed, so the new one is taken back, or the file would keep
    // both.
    unlink(to.c_str());
    throw FileError("move " + display(from), stuck);
  }
  if (errno == EEXIST) return false;
  // Those without hard links leave only looking first.
  if (is_present(to)) return false;
  qlm_base::rename_over(from, to);
  return true;
}

void delete_file(const fs::path& path) {
  with_files([&] { qlm_base::remove_file(path); });
}

void discard_file(const fs::path& path) noexcept {
  std::error_code ignored;
  remove(path, ignored);
}

void create_folder(const fs::path& path) {
  in_context("create " + display(path), [&] { qlm_base::make_directories(path); });
}

qlm_base::File open_regular(const fs::path& path) {
  // Looked at before opening, because the open itself is what can block on a pipe. When there is
  // no information, the open goes ahead and reports its own failure.
  if (const auto info = qlm_base::file_info(path); info && !info->is_regular()) {
    throw FileError("open " + display(path), info->is_directory() ? EISDIR : EINVAL);
  }
  return qlm_base::File::open(path);
}

bool read_in_chunks(const fs::path& path, const std::function<bool(std::string_view)>& take) {
  qlm_base::File file = open_regular(path);
  // Left uninitialised, as only bytes that were read are handed over. The view given to `take`
  // holds good only until the next read.
  const auto buffer = std::make_unique_for_overwrite<char[]>(mebibyte);
  // An empty file ends the loop at once: `take` is not called and the result is true.
  while (const std::size_t size = file.read({buffer.get(), mebibyte})) {
    if (!take({buffer.get(), size})) return false;
  }
  return true;
}

}  // namespace qlm_store::media
