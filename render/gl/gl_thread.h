// A thread with an OpenGL context of its own. It runs the tasks handed to it one at a time, and in
// between a recurring chore that says itself when it wants to run again: an output's next frame, or
// a cache's uploads. Any thread may call it, except that the owner alone destroys it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "render/gl/gl_context.h"

namespace qlm {

class GlThread {
 public:
  // Answers when to run next, on the monotonic clock.
  using Chore = std::function<std::uint64_t()>;

  // Waits for `makeContext` to run on the new thread, and throws what it throws.
  GlThread(std::string name, const std::function<std::unique_ptr<GlContext>()>& makeContext);

  // Runs the task on the thread and waits for it; what it throws is thrown here.
  void run(std::function<void()> task);

  // Replaces the chore; when this returns the old one has ended. The new one runs at once.
  void setChore(Chore chore);
  // Brings the chore's next run forward to now. Allocates nothing.
  void wake();

  // For tasks and the chore only.
  [[nodiscard]] GlContext& context() const { return *context_; }

 private:
  void serve(const std::stop_token& stop);
  std::uint64_t runChore();

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<std::packaged_task<void()>> tasks_;
  bool isWoken_ = false;

  Chore chore_;  // These two belong to the thread.
  std::unique_ptr<GlContext> context_;
  std::jthread thread_;
};

}  // namespace qlm
