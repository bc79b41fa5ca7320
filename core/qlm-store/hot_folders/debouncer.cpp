/*
 * Keeps, for each path, the last size seen and the time since when it has held. Repeated calls to
 * observe_at drive it, as it has no clock or timer of its own.
 */
#include "core/qlm-store/hot_folders/debouncer.h"

#include <iterator>

#include "core/qlm-base/saturating.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_store::hot_folders {

bool Debouncer::observe_at(const std::string& path, std::uint64_t size, std::uint64_t now_ns, bool being_written) {
  PathState& seen = files_.try_emplace(path, size, now_ns).first->second;
  if (seen.size != size || being_written) seen = {size, now_ns};
  // A clock reading earlier than the stored one counts as no time passed, instead of wrapping to a
  // huge wait.
  if (qlm_base::saturating_sub(now_ns, seen.since_ns) < settle_ns) return false;
  files_.erase(path);
  return true;
}

void Debouncer::clear_under(const std::string& path) {
  // Names such as "a.txt" sort between "a" and "a/b", so they are stepped over and do not end the
  // walk.
  for (auto file = files_.lower_bound(path); file != files_.end() && file->first.starts_with(path);) {
    file = media::is_at_or_under(file->first, path) ? files_.erase(file) : std::next(file);
  }
}

std::vector<std::string> Debouncer::pending() const {
  std::vector<std::string> paths;
  for (const auto& [path, seen] : files_) paths.push_back(path);
  return paths;
}

}  // namespace qlm_store::hot_folders
