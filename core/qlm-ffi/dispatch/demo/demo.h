// The library's demo content: where it stands, the load that runs on a thread of its own, its cancel,
// and its removal. The dispatcher owns one and stops it first when it goes. Any thread may call it.
//
// The demo set is the one this build installs beside the program or, without one, the one the maker's
// host serves against its signed manifest; either is checked against its list of sizes and SHA-256
// before anything of it is read. What a load made is written to the library's demo record,
// through a temporary file and a rename, so that Remove takes out exactly that and no more.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/qlm-base/guarded.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

class LiveDispatcher;
class Router;

class DemoService {
 public:
  // `source` is the folder of the installed set; none when the build has none.
  DemoService(LiveDispatcher& core, std::optional<std::filesystem::path> source);
  ~DemoService();

  [[nodiscard]] pb::DemoStatus status() const;
  pb::DemoStatus load();
  pb::DemoStatus cancel();
  pb::DemoStatus remove();
  // Cancels a load that runs and joins its thread.
  void stop();

  // The installed set beside this build, if there is one.
  [[nodiscard]] static std::optional<std::filesystem::path> installed_set();

 private:
  struct Progress {
    bool loading = false;
    bool removing = false;
    std::uint64_t bytes_done = 0;
    std::uint64_t bytes_total = 0;
    std::string detail;
  };

  struct Cancelled;

  void run(const std::shared_ptr<std::atomic<bool>>& cancelled);
  // Downloads the set from the maker's host into `staging`, every file proved, and answers the folder.
  std::filesystem::path fetched(const std::filesystem::path& staging, const std::shared_ptr<std::atomic<bool>>& cancelled);
  void publish() const;
  [[nodiscard]] std::filesystem::path record_path() const;

  LiveDispatcher& core_;
  const std::optional<std::filesystem::path> source_;
  qlm_base::Guarded<Progress> progress_;
  std::mutex thread_lock_;
  std::shared_ptr<std::atomic<bool>> cancelled_;
  std::thread thread_;
};

void add_demo_routes(Router& router);

}  // namespace qlm_ffi
