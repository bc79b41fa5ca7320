/*
 * Runs everything that needs one OpenGL context on one thread. Callers queue a task and block on
 * its future, while serve takes tasks first and runs the chore when it is due or woken. The mutex
 * guards the queue and the wake flag; the chore and the context are touched by the thread alone.
 */
#include "render/gl/gl_thread.h"

#include "core/qlm-base/clock.h"
#include "core/qlm-base/threads/thread.h"
#include "platform/log.h"

namespace qlm {
namespace {

// One hour, the wait when there is no chore; a task or a wake ends it sooner.
constexpr std::uint64_t idleNs = 3'600'000'000'000;
constexpr std::uint64_t pauseAfterFailureNs = 100'000'000;

}  // namespace

// thread_ is declared last, so the fields that serve uses exist before it starts and outlast its
// join.
GlThread::GlThread(std::string name, const std::function<std::unique_ptr<GlContext>()>& makeContext)
    : thread_(qlm_base::start_thread(std::move(name), [this](const std::stop_token& stop) { serve(stop); })) {
  run([&] { context_ = makeContext(); });
}

void GlThread::run(std::function<void()> task) {
  std::packaged_task<void()> packaged(std::move(task));
  std::future<void> done = packaged.get_future();
  {
    const std::scoped_lock lock(mutex_);
    tasks_.push_back(std::move(packaged));
  }
  changed_.notify_one();
  // Rethrows what the task threw. A task or chore must not call this, as the thread would wait for
  // itself.
  done.get();
}

void GlThread::setChore(Chore chore) {
  // Swapped as a task, so the old chore cannot be running at that moment.
  run([&] { chore_ = std::move(chore); });
  wake();
}

void GlThread::wake() {
  {
    const std::scoped_lock lock(mutex_);
    isWoken_ = true;
  }
  changed_.notify_one();
}

void GlThread::serve(const std::stop_token& stop) {
  std::uint64_t dueNs = 0;
  while (!stop.stop_requested()) {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, stop, qlm_base::steady_time_of(dueNs),
                        [this] { return isWoken_ || !tasks_.empty(); });
    // One task is taken on each pass and run unlocked, so others can queue more. The flag and
    // dueNs are left as they are, and the chore keeps its turn.
    if (!tasks_.empty()) {
      std::packaged_task<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
    } else if (!stop.stop_requested()) {
      // Cleared before the chore starts, so a wake that arrives while it runs brings another run.
      isWoken_ = false;
      lock.unlock();
      dueNs = runChore();
    }
  }
  // The context has to be destroyed on the thread where it is current.
  context_.reset();
}

std::uint64_t GlThread::runChore() {
  if (!chore_) return qlm_base::now_ns() + idleNs;
  try {
    return chore_();
  } catch (const std::exception& error) {
    logError("a render thread's work failed: {}", error.what());
    return qlm_base::now_ns() + pauseAfterFailureNs;
  }
}

}  // namespace qlm
