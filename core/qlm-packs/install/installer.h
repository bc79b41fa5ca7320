// The threads of the translation shelf: one list check at a time and one per downloading pack.
// It starts them, reaps those that have ended, and at `stop` raises its flag and joins them all.
// Any thread may call it, except that `stop` must not be called from one of its own threads.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qlm_packs::install {

class Installer {
 public:
  Installer() = default;
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;
  ~Installer() { stop(); }

  // Runs `body` on a thread of this name. Refused with the system's text once stopped, or when the
  // thread cannot start.
  [[nodiscard]] std::optional<std::string> start(const std::string& name, std::function<void()> body);
  // Set once `stop` begins: the long work reads it as its cancel flag.
  [[nodiscard]] const std::atomic<bool>& stopping() const { return stopping_; }
  // Raises the flag, so that nothing more starts.
  void raise();
  // Raises the flag and joins every thread.
  void stop();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void reap(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::list<Worker> workers_;
  std::atomic<bool> stopping_ = false;
};

}  // namespace qlm_packs::install
