// Changes in a set of directories under the library root, from inotify. Paths are relative to the
// root. One thread at a time, except that `wait` and `wake` may run beside anything.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-base/descriptor.h"

struct inotify_event;

namespace qlm_store::hot_folders {

struct EventBatch {
  struct Touched {
    bool is_directory = false;
    bool renamed = false;
    // Whether a writer had it open when its last write or close was seen; nothing when neither was.
    std::optional<bool> being_written;
  };
  struct Rename {
    std::string from;
    std::string to;
  };

  // Only hints: whether a path came or went is for the disk to say.
  std::map<std::string, Touched> touched;
  // Those of which both ends were seen, in order.
  std::vector<Rename> renames;
  // Events were lost, so anything may have changed.
  bool overflowed = false;
};

class FolderEvents {
 public:
  // Throws FileError.
  explicit FolderEvents(std::filesystem::path root);

  // One directory, without those below it. Throws FileError.
  void watch(const std::string& directory);
  void unwatch_if(const std::function<bool(const std::string& directory)>& unwanted);
  [[nodiscard]] bool is_watching(const std::string& directory) const;

  // False when the time passed in silence.
  [[nodiscard]] bool wait(std::chrono::milliseconds timeout) const;
  // Ends this and every later wait at once.
  void wake() const;
  // What has happened since the last call. Never waits.
  [[nodiscard]] EventBatch take();

 private:
  using MovedFrom = std::map<std::uint32_t, std::string>;

  void note(const inotify_event& event, EventBatch& batch, MovedFrom& by_cookie);

  std::filesystem::path root_;
  qlm_base::Descriptor inotify_;
  qlm_base::Descriptor wake_;
  std::map<int, std::string> directories_;
};

}  // namespace qlm_store::hot_folders
