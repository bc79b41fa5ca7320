// A door's runtime: one thread that runs every connection of the door, and a small pool of
// threads for the blocking work (engine calls, files) that must never run on that thread.
//
// Owned by the door's owner, which makes it, starts its servers on it and destroys it on its own
// thread. `spawn`, `run_blocking` and `on_door_thread` may be called from any thread, also while
// the runtime stops. The doors' .cpp files that run Asio on the door thread find its loop in the
// server's private `detail/loop.h`.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qlm_net::server {

struct RuntimeOptions {
  // The door thread's name, such as "qlm-net-remote"; Linux keeps fifteen bytes of it.
  std::string thread_name = "qlm-net-door";
  // The blocking workers' name; they are started as work arrives, up to `workers` of them.
  std::string worker_name = "qlm-net-worker";
  std::size_t workers = 4;
};

class Runtime {
 public:
  struct Impl;

  // Starts the door thread. Throws `qlm_base::Error` when no thread can be started.
  explicit Runtime(RuntimeOptions options);
  // Stops as `stop` does with a limit of one second.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs `task` on the door thread, after the tasks spawned before it. Dropped unrun once the
  // runtime has stopped.
  void spawn(std::function<void()> task) const;

  // Runs `work` on a blocking worker: at most `workers` at once, the rest waiting in the order
  // they came. Dropped unrun once the runtime has stopped.
  void run_blocking(std::function<void()> work) const;

  [[nodiscard]] bool on_door_thread() const;

  // Ends the door thread: tasks still queued or waiting on I/O are dropped (their sockets close),
  // and the thread is joined. Then waits for blocking work in flight, at most `blocking_limit`
  // (for ever when absent); work still running after that finishes on its own and its result
  // is discarded. Idempotent. Never call it on the door thread or a worker.
  void stop(std::optional<std::chrono::milliseconds> blocking_limit = std::chrono::seconds(1));

  [[nodiscard]] const std::shared_ptr<Impl>& impl() const { return impl_; }

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace qlm_net::server
