/*
 * Turns inotify's numbered watches into paths and gathers what happened into batches. The map from
 * watch number to directory ties it together: watch fills it, note looks each event up in it, and
 * unwatch_if and the kernel's own notices empty it. A caller waits, then takes; an eventfd beside
 * the inotify descriptor lets another thread end the wait.
 */
#include "core/qlm-store/hot_folders/folder_events.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "core/qlm-base/files.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_store::hot_folders {
namespace {

// Not opens or reads: a playing video would never let the folder fall quiet. A close after writing
// tells that a copy is complete.
constexpr std::uint32_t changes =
    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::size_t batch_bytes = 64 * 1024;

int checked(int result, const std::filesystem::path& path) {
  // errno is saved first, since building the message may change it.
  if (const int fault = errno; result < 0) throw qlm_base::FileError("watch " + qlm_base::display(path), fault);
  return result;
}

}  // namespace

FolderEvents::FolderEvents(std::filesystem::path root)
    : root_(std::move(root)),
      inotify_(checked(inotify_init1(IN_NONBLOCK | IN_CLOEXEC), root_)),
      wake_(checked(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), root_)) {}

void FolderEvents::watch(const std::string& directory) {
  const auto path = root_ / directory;
  // The kernel answers the same number for a directory that is already watched, so watching it
  // again replaces its name here.
  directories_[checked(inotify_add_watch(inotify_.get(), path.c_str(), changes | IN_ONLYDIR | IN_EXCL_UNLINK), path)] = directory;
}

void FolderEvents::unwatch_if(const std::function<bool(const std::string&)>& unwanted) {
  std::erase_if(directories_, [&](const auto& watched) {
    if (!unwanted(watched.second)) return false;
    // The kernel answers this with an IN_IGNORED event, which note then drops because the number
    // is no longer in the map.
    inotify_rm_watch(inotify_.get(), watched.first);
    return true;
  });
}

bool FolderEvents::is_watching(const std::string& directory) const {
  return std::ranges::any_of(directories_, [&](const auto& watched) { return watched.second == directory; });
}

bool FolderEvents::wait(std::chrono::milliseconds timeout) const {
  std::array sources{pollfd{.fd = inotify_.get(), .events = POLLIN}, pollfd{.fd = wake_.get(), .events = POLLIN}};
  return poll(sources.data(), sources.size(), static_cast<int>(timeout.count())) != 0;
}

// Nothing reads the counter back, so the descriptor stays readable and later waits end too.
void FolderEvents::wake() const { eventfd_write(wake_.get(), 1); }

EventBatch FolderEvents::take() {
  alignas(inotify_event) std::array<char, batch_bytes> buffer;
  EventBatch batch;
  // Lives for one call, so a rename whose two halves fall into different calls is not listed in
  // renames.
  MovedFrom by_cookie;
  // The descriptor does not block: once the queue is empty, read fails and the loop ends.
  for (ssize_t size = 0; (size = read(inotify_.get(), buffer.data(), buffer.size())) > 0;) {
    for (const char* next = buffer.data(); next < buffer.data() + size;) {
      const auto& event = *reinterpret_cast<const inotify_event*>(next);
      note(event, batch, by_cookie);
      next += sizeof event + event.len;
    }
  }
  return batch;
}

void FolderEvents::note(const inotify_event& event, EventBatch& batch, MovedFrom& by_cookie) {
  const auto is = [&](std::uint32_t kinds) { return (event.mask & kinds) != 0; };
  // An overflow event belongs to no watch, so it must be noted before the lookup below returns.
  if (is(IN_Q_OVERFLOW)) batch.overflowed = true;
  const auto directory = directories_.find(event.wd);
  if (directory == directories_.end()) return;
  // IN_IGNORED comes as an event of its own, so the next line returns before the erased entry
  // could be used.
  if (is(IN_IGNORED)) directories_.erase(directory);
  if (!is(changes)) return;

  const bool is_self = event.len == 0;
  const std::string path = is_self ? directory->second : directory->second + '/' + event.name;
  EventBatch::Touched& touched = batch.touched[path];
  touched.is_directory |= is_self || is(IN_ISDIR);
  touched.renamed |= is(IN_MOVE | IN_MOVE_SELF);
  // The last event wins: a write and then a close leave false, a further write makes it true
  // again.
  if (is(IN_MODIFY | IN_CLOSE_WRITE)) touched.being_written = is(IN_MODIFY);

  if (is(IN_MOVED_FROM)) by_cookie[event.cookie] = path;
  // A file moved in from an unwatched directory has no first half here, and is only marked as
  // touched.
  if (is(IN_MOVED_TO) && by_cookie.contains(event.cookie)) batch.renames.push_back({by_cookie[event.cookie], path});
  // A watch follows its directory, and would go on reporting under the old name.
  if (touched.is_directory && is(IN_MOVED_FROM | IN_MOVE_SELF)) {
    unwatch_if([&](const std::string& watched) { return media::is_at_or_under(watched, path); });
  }
}

}  // namespace qlm_store::hot_folders
