// Follows a library's hot folders on a thread of its own, from construction until destruction. Any
// thread may ask it, with none of the locks that its events' listeners take. Failures throw StoreError.
#pragma once

#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "core/qlm-store/hot_folders/watch_state.h"

namespace qlm_store::hot_folders {

class HotFolderWatcher {
 public:
  // The runner must outlive it.
  HotFolderWatcher(const Library& library, JobRunner& jobs, SharedStoreEvents events);

  HotFolderId add_folder(std::string_view hint, bool recursive);
  bool remove_folder(HotFolderId id);
  [[nodiscard]] std::vector<HotFolderStatus> list_folders();

 private:
  void run(const std::stop_token& stop);
  [[nodiscard]] std::unique_lock<std::timed_mutex> take_turn(std::string_view context);

  // Timed, so that a stalled volume cannot hang a request for ever.
  std::timed_mutex turn_;
  WatchState state_;
  std::jthread thread_;
};

}  // namespace qlm_store::hot_folders
