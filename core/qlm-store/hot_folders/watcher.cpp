/*
 * Runs a WatchState on a thread of its own and lets other threads make requests of it. Both sides
 * lock the same mutex before they touch the state. The loop waits for events without holding it,
 * which is when requests get their turn. A round with events takes them in, and a round without
 * any ticks.
 */
#include "core/qlm-store/hot_folders/watcher.h"

#include <fmt/format.h>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/threads/thread.h"

namespace qlm_store::hot_folders {
namespace {

constexpr std::chrono::milliseconds quiet_period{500};
constexpr std::chrono::seconds request_patience{30};

}  // namespace

// The thread is the last member, so it starts when the mutex and the state exist and is joined
// before they are destroyed.
HotFolderWatcher::HotFolderWatcher(const Library& library, JobRunner& jobs, SharedStoreEvents events)
    : state_(library, jobs, std::move(events), qlm_base::now_ns),
      thread_(qlm_base::start_thread("mg-hotfolder", [this](const std::stop_token& stop) { run(stop); })) {}

HotFolderId HotFolderWatcher::add_folder(std::string_view hint, bool recursive) {
  const auto turn = take_turn("register a hot folder");
  return state_.add_folder(hint, recursive);
}

bool HotFolderWatcher::remove_folder(HotFolderId id) {
  const auto turn = take_turn("remove a hot folder");
  return state_.remove_folder(id);
}

std::vector<HotFolderStatus> HotFolderWatcher::list_folders() {
  const auto turn = take_turn("list the hot folders");
  // Events still waiting are taken in first, so that a folder that has just gone is not listed as
  // watched.
  state_.take_events();
  return state_.list_folders();
}

void HotFolderWatcher::run(const std::stop_token& stop) {
  const FolderEvents& events = state_.folder_events();
  // Ends a wait in progress, so that destruction need not sit out the quiet period.
  const std::stop_callback wake(stop, [&] { events.wake(); });
  while (!stop.stop_requested()) {
    const bool busy = events.wait(quiet_period);
    const std::scoped_lock turn(turn_);
    busy ? state_.take_events() : state_.tick(stop);
  }
}

std::unique_lock<std::timed_mutex> HotFolderWatcher::take_turn(std::string_view context) {
  std::unique_lock turn(turn_, request_patience);
  if (!turn) {
    throw StoreError::io(context, fmt::format("the watcher loop did not answer within {} s", request_patience.count()));
  }
  return turn;
}

}  // namespace qlm_store::hot_folders
