#include "core/qlm-net/server/runtime.h"

#include "core/qlm-base/error.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-net/server/detail/loop.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace qlm_net::server {

namespace asio = boost::asio;

namespace {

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

}  // namespace

// What a runtime holds. Shared by the runtime and everything that runs on it (servers, replies),
// so that its loop outlives every socket made on it.
struct Runtime::Impl {
  // Runs `task` on the door thread, or drops it once the runtime has stopped. Any thread.
  void spawn(std::function<void()> task);

  RuntimeOptions options;
  Loop io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
  std::jthread thread;
  std::thread::id thread_id;
  std::shared_ptr<Pool> pool = std::make_shared<Pool>();
  std::mutex mutex;  // guards `stopped` against spawns from other threads
  bool stopped = false;
  // Held while the loop drops its tasks. A task dropped after the stop may own a waiting
  // coroutine, whose end is posted to the loop, so it is let go under this lock; recursive, for
  // the tasks that the loop's own drop lets go on the same thread.
  std::recursive_mutex dropping;
};

namespace {

void work(const std::shared_ptr<Pool>& pool) {
  std::unique_lock lock(pool->mutex);
  for (;;) {
    ++pool->idle;
    pool->changed.wait(lock, [&] { return pool->stopping || !pool->queue.empty(); });
    --pool->idle;
    if (pool->queue.empty()) break;
    auto job = std::move(pool->queue.front());
    pool->queue.pop_front();
    ++pool->busy;
    lock.unlock();
    try {
      job();
    } catch (...) {
      // The work catches its own failures; one that escapes must not take the worker with it.
    }
    job = nullptr;
    lock.lock();
    --pool->busy;
    pool->changed.notify_all();
  }
  --pool->threads;
  pool->changed.notify_all();
}

}  // namespace

void Runtime::Impl::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex);
    if (!stopped) {
      asio::post(io, std::move(task));
      return;
    }
  }
  std::lock_guard hold(dropping);
  task = nullptr;
}

Runtime::Runtime(RuntimeOptions options) : impl_(std::make_shared<Impl>()) {
  impl_->options = std::move(options);
  impl_->keep_running.emplace(impl_->io.get_executor());
  std::promise<std::thread::id> started;
  auto started_id = started.get_future();
  try {
    impl_->thread = qlm_base::start_thread(impl_->options.thread_name, [impl = impl_.get(), &started] {
      started.set_value(std::this_thread::get_id());
      for (;;) {
        try {
          impl->io.run();
          break;
        } catch (...) {
          // A task's escaped failure ends that task only.
        }
      }
    });
  } catch (const std::system_error& error) {
    throw qlm_base::Error(qlm_base::ErrorKind::io,
                          "The door thread could not be started: " + std::string(error.what()));
  }
  impl_->thread_id = started_id.get();
}

Runtime::~Runtime() { stop(); }

void Runtime::spawn(std::function<void()> task) const { impl_->spawn(std::move(task)); }

void Runtime::run_blocking(std::function<void()> job) const {
  const auto& pool = impl_->pool;
  std::lock_guard lock(pool->mutex);
  if (pool->stopping) return;
  pool->queue.push_back(std::move(job));
  if (pool->idle < pool->queue.size() && pool->threads < std::max<std::size_t>(impl_->options.workers, 1)) {
    try {
      std::thread([pool, name = impl_->options.worker_name] {
        qlm_base::name_this_thread(name);
        work(pool);
      }).detach();
      ++pool->threads;
    } catch (const std::system_error&) {
      // The workers already running take the job in turn.
      if (pool->threads == 0) pool->queue.pop_back();
    }
  }
  pool->changed.notify_one();
}

bool Runtime::on_door_thread() const { return std::this_thread::get_id() == impl_->thread_id; }

void Runtime::stop(std::optional<std::chrono::milliseconds> blocking_limit) {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopped) return;
    impl_->stopped = true;
  }
  impl_->keep_running.reset();
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  {
    // Drops every task still on the loop, and the sockets they hold.
    std::lock_guard hold(impl_->dropping);
    impl_->io.shutdown();
  }

  const auto& pool = impl_->pool;
  std::unique_lock lock(pool->mutex);
  pool->stopping = true;
  pool->queue.clear();
  pool->changed.notify_all();
  const auto drained = [&] { return pool->busy == 0; };
  if (blocking_limit) {
    pool->changed.wait_for(lock, *blocking_limit, drained);
  } else {
    pool->changed.wait(lock, drained);
  }
}

asio::io_context& io_context_of(const Runtime& runtime) { return runtime.impl()->io; }
asio::io_context& io_context_of(const std::shared_ptr<Runtime::Impl>& runtime) { return runtime->io; }

void spawn_on(const std::shared_ptr<Runtime::Impl>& runtime, std::function<void()> task) {
  runtime->spawn(std::move(task));
}

}  // namespace qlm_net::server
