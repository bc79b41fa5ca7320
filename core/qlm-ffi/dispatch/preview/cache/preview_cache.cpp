/*
 * Turns a document and an entry name into a path, reads or writes the PNG there, and trims the
 * whole tree by modification time once the byte budget is passed. Hits and stores both stamp the
 * file, which gives eviction its order of last use. Between evictions total_ is a running estimate
 * that may run high, since a store that replaces a file still adds its full size. A prune or clear
 * that deletes something drops the total, and the next store counts the disk again. A FileError
 * ends as a miss or a logged warning.
 */
#include "core/qlm-ffi/dispatch/preview/cache/preview_cache.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <tuple>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/text/text.h"

namespace qlm_ffi {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view entry_extension = ".png";
// An eviction frees this fraction of the budget, so that it makes room for many stores.
constexpr std::uint64_t eviction_divisor = 8;

struct Stored {
  fs::path path;
  fs::file_time_type modified;
  std::uint64_t size = 0;
};

// A folder that cannot be listed reads as empty, so callers need no check for a root or document
// folder that has not been created yet.
std::vector<std::string> names_in(const fs::path& folder) {
  try {
    return qlm_base::list_directory(folder);
  } catch (const qlm_base::FileError&) {
    return {};
  }
}

// True only if this call deleted something; a file that is already gone or cannot be deleted gives
// false without throwing.
bool try_remove(const fs::path& path) {
  std::error_code ignored;
  return fs::remove(path, ignored);
}

// Looks exactly two levels down, root/folder/file, and skips names that do not parse, which
// include temporaries still being written.
std::vector<Stored> walk(const fs::path& root) {
  std::vector<Stored> found;
  for (const std::string& folder : names_in(root)) {
    for (const std::string& name : names_in(root / folder)) {
      if (!EntryName::parse(name)) continue;
      const fs::path path = root / folder / name;
      std::error_code unreadable;
      const std::uint64_t size = fs::file_size(path, unreadable);
      // A file that vanished after the listing fails at file_size and is left out. If only its
      // time cannot be read, this overload returns the minimum time, so the file sorts as the
      // oldest.
      if (!unreadable) found.push_back({path, fs::last_write_time(path, unreadable), size});
    }
  }
  return found;
}

// Marks a file as just used. The marks of one process strictly increase, even when the clock
// stands still or is set back.
void stamp(const fs::path& path) {
  static qlm_base::Guarded<fs::file_time_type> latest(fs::file_time_type::min());
  // With last at 100 µs and the clock also at 100, the mark is 101; if the clock is then set back
  // to 40, the next mark is 102.
  const auto mark = latest.with([](fs::file_time_type& last) {
    return last = std::max<fs::file_time_type>(fs::file_time_type::clock::now(), last + 1us);
  });
  std::error_code ignored;
  fs::last_write_time(path, mark, ignored);
}

// The temporary name is unique to the write, since two threads may render one entry at once. It is
// not flushed: a cache does not need to survive a power cut, and a filmstrip writes dozens.
void write_entry(const fs::path& path, std::string_view png) {
  static std::atomic<std::uint64_t> writes;
  // The temporary begins with the final path, so it lies in the same folder and the rename stays
  // within one file system. Its .tmp ending keeps it from parsing as an entry.
  const fs::path temporary = fmt::format("{}.{}.{}.tmp", path.native(), getpid(), ++writes);
  qlm_base::make_directories(path.parent_path());
  // Set up before the file is created, so a failed write or rename leaves no temporary behind. It
  // is dismissed once the rename has taken the name away.
  qlm_base::ScopeGuard discard([&] { try_remove(temporary); });
  qlm_base::File::create(temporary).write(png);
  // Stamped before the rename, so the entry already carries its mark when it appears under its
  // final name.
  stamp(temporary);
  qlm_base::rename_over(temporary, path);
  discard.dismiss();
}

}  // namespace

// Parse checks a name by writing it again through this method, so a change of format here must be
// matched there.
std::string EntryName::file_name() const {
  return fmt::format("{}_{}x{}_{}{}", slide, width, height, qlm_base::to_hex(key), entry_extension);
}

std::optional<EntryName> EntryName::parse(std::string_view file_name) {
  if (!file_name.ends_with(entry_extension)) return std::nullopt;
  const auto pieces = qlm_base::split(file_name.substr(0, file_name.size() - entry_extension.size()), "_");
  if (pieces.size() != 3) return std::nullopt;
  const auto sides = qlm_base::split(pieces[1], "x");
  const auto key = qlm_base::from_hex(pieces[2]);
  EntryName entry;
  // The size of the key is checked here because the copy below writes that many bytes into
  // entry.key.
  if (sides.size() != 2 || !key || key->size() != entry.key.size()) return std::nullopt;

  const auto number = [](std::string_view digits) {
    // Unreadable digits become 0 and are caught by the comparison at the end: "abc" would be
    // written back as "0". In the same way "03" reads as 3, is written back as "3" and is refused.
    return qlm_base::parse_integer<std::uint32_t>(digits).value_or(0);
  };
  // Assigns the whole entry, which resets the key, so the key has to be copied in afterwards.
  entry = {number(pieces[0]), number(sides[0]), number(sides[1])};
  std::ranges::copy(*key, entry.key.begin());
  // Only a name that this cache would itself have written is an entry.
  return entry.file_name() == file_name ? std::optional(entry) : std::nullopt;
}

std::optional<std::string> PreviewCache::lookup(qlm_store::DocumentKey document,
                                                const EntryName& entry) const {
  const fs::path path = document_dir(document) / entry.file_name();
  try {
    std::string png = qlm_base::read_file(path);
    // An empty file counts as a miss and is not stamped.
    if (png.empty()) return std::nullopt;
    stamp(path);
    return png;
  } catch (const qlm_base::FileError&) {
    return std::nullopt;
  }
}

void PreviewCache::store(qlm_store::DocumentKey document, const EntryName& entry, std::string_view png) {
  // Eviction spares the file just written, so a picture over the budget would push out the others
  // and still leave the cache too large.
  if (png.size() > budget_) return;
  const fs::path path = document_dir(document) / entry.file_name();
  try {
    write_entry(path, png);
  } catch (const qlm_base::FileError& error) {
    log_.warn("preview", error.what());
    return;
  }
  total_.with([&](std::optional<std::uint64_t>& total) {
    // When the total is absent nothing is added, because evict counts the disk with the new file
    // already on it.
    if (total) total = qlm_base::saturating_add(*total, png.size());
    if (!total || *total > budget_) total = evict(path);
  });
}

std::vector<EntryName> PreviewCache::entries(qlm_store::DocumentKey document) const {
  std::vector<EntryName> found;
  for (const std::string& name : names_in(document_dir(document))) {
    if (const auto entry = EntryName::parse(name)) found.push_back(*entry);
  }
  // Directory listings come in no set order. This sorts by slide, then width, height and key.
  std::ranges::sort(found);
  return found;
}

void PreviewCache::prune(qlm_store::DocumentKey document, const std::function<bool(const EntryName&)>& keep) {
  prune_folder(document_dir(document), keep);
}

void PreviewCache::clear() {
  for (const std::string& folder : names_in(root_))
    prune_folder(root_ / folder, [](const EntryName&) { return false; });
}

fs::path PreviewCache::document_dir(qlm_store::DocumentKey document) const {
  return root_ / fmt::format("{}-{}", info_of(document.kind).extension, document.id);
}

void PreviewCache::prune_folder(const fs::path& folder, const std::function<bool(const EntryName&)>& keep) {
  bool deleted = false;
  for (const std::string& name : names_in(folder)) {
    const auto entry = EntryName::parse(name);
    // Keep is asked only about names that parse; other files stay where they are.
    if (entry && !keep(*entry)) deleted |= try_remove(folder / name);
  }
  rmdir(folder.c_str());  // fails, as it should, on a folder that holds anything and on a stray file
  if (deleted) total_.exchange(std::nullopt);
}

std::uint64_t PreviewCache::evict(const fs::path& keep) const {
  std::vector<Stored> files = walk(root_);
  std::uint64_t total = 0;
  for (const Stored& file : files) total += file.size;
  if (total <= budget_) return total;

  // The path breaks ties between equal times, so the order does not depend on how the folders were
  // listed.
  std::ranges::sort(files, {}, [](const Stored& file) { return std::tie(file.modified, file.path); });
  // With the default budget of 128 MiB the target is 112 MiB, so a trim goes on until at least 16
  // MiB lie free.
  const std::uint64_t target = budget_ - budget_ / eviction_divisor;
  for (const Stored& file : files) {
    if (total <= target) break;
    // A file that could not be deleted stays in the total, and the loop moves on to the next
    // oldest.
    if (file.path != keep && try_remove(file.path)) total -= file.size;
  }
  return total;
}

}  // namespace qlm_ffi
