// What a runtime holds. Shared by the runtime and everything that runs on it (servers, replies),
// so that its loop outlives every socket made on it.
#pragma once

#include "core/qlm-net/server/detail/asio.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qlm_net::server {

namespace detail {

// The loop, with the step of its destruction that drops every handler still queued or waiting,
// and the sockets they hold, made callable apart: the loop object itself lives on until the last
// socket made on it has gone.
class Loop : public asio::io_context {
 public:
  Loop() : asio::io_context(1) {}
  using asio::io_context::shutdown;
};

// The blocking workers. Shared with the workers themselves, so that work still running when the
// runtime has given up waiting can finish after the runtime has gone.
struct Pool {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> queue;
  std::size_t threads = 0;
  std::size_t idle = 0;
  std::size_t busy = 0;
  bool stopping = false;
};

}  // namespace detail

struct Runtime::Impl {
  // Runs `task` on the door thread, or drops it once the runtime has stopped. Any thread.
  void spawn(std::function<void()> task);

  RuntimeOptions options;
  detail::Loop io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
  std::jthread thread;
  std::thread::id thread_id;
  std::shared_ptr<detail::Pool> pool = std::make_shared<detail::Pool>();
  std::mutex mutex;  // guards `stopped` against spawns from other threads
  bool stopped = false;
  // Held while the loop drops its tasks. A task dropped after the stop may own a waiting
  // coroutine, whose end is posted to the loop, so it is let go under this lock; recursive, for
  // the tasks that the loop's own drop lets go on the same thread.
  std::recursive_mutex dropping;
};

}  // namespace qlm_net::server
