// Turns what happens in the hot folders into changes of the catalogue. A file is taken in once it has
// settled. One that vanishes under a rename is held for a moment, in case it turns up elsewhere, and
// relinking is asked for only if it stays away. Paths are relative to the library root.
//
// One thread at a time. What goes wrong with a file is passed over; requests throw StoreError.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-store/hot_folders/debouncer.h"
#include "core/qlm-store/hot_folders/folder_events.h"
#include "core/qlm-store/media/upkeep.h"

namespace qlm_store::hot_folders {

// Hidden, temporary and half-downloaded files, and names that are not UTF-8.
[[nodiscard]] bool ignored(std::string_view path);

struct HotFolderStatus {
  HotFolder folder;
  // False when the folder could not be watched, or has gone since.
  bool watched = false;
};

class WatchState {
 public:
  static constexpr std::uint64_t hold_ns = 3'000'000'000;

  // Watches and walks the enabled folders. One that cannot be watched is left until it is added again.
  WatchState(Library library, JobRunner& jobs, SharedStoreEvents events, std::function<std::uint64_t()> now_ns);

  HotFolderId add_folder(std::string_view requested, bool recursive);
  // False when no folder ever had this id.
  bool remove_folder(HotFolderId id);
  [[nodiscard]] std::vector<HotFolderStatus> list_folders();

  [[nodiscard]] const FolderEvents& folder_events() const { return folder_events_; }
  void take_events() { handle(folder_events_.take()); }
  void handle(const EventBatch& batch);
  // For a quiet moment: does whatever has waited long enough.
  void tick(const std::stop_token& stop = {});

 private:
  struct PendingRelink {
    std::string hint;
    std::uint64_t seen_at = 0;
  };

  void walk(const std::string& directory, int depth = 0);
  void walk_everything();
  void drop_unneeded_watches();
  [[nodiscard]] bool watches_inside(const std::string& directory) const;

  void on_appeared(const std::string& path);
  void on_changed(const std::string& path, std::uint64_t seen_at);
  void on_renamed(const std::string& from, const std::string& to);
  void observe(const std::string& path, std::uint64_t size);
  void catalogue(const std::string& path);
  void look_again_at(const std::string& path);
  void ask_for_relinks(std::uint64_t now);

  const Library library_;
  const SharedStoreEvents events_;
  const media::Upkeep upkeep_;
  const std::function<std::uint64_t()> now_ns_;
  Db db_;
  FolderEvents folder_events_;
  std::vector<HotFolder> watched_;
  Debouncer debouncer_;
  // When each held path was lost.
  std::map<std::string, std::uint64_t> lost_;
  // Files that a writer has open, as far as the events tell.
  std::set<std::string> being_written_;
  std::map<qlm_domain::MediaId, PendingRelink> relinks_;
};

}  // namespace qlm_store::hot_folders
