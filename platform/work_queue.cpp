/*
 * Serves tasks from one list with threads that are started on demand, and hands out numbered
 * tickets that share their counter. One mutex guards the list, the running count and the stop
 * flag. Workers and `waitUntilIdle` sleep on the same condition, so a change wakes all of them.
 */
#include "platform/work_queue.h"

#include "core/qlm-base/threads/thread.h"
#include "platform/log.h"

namespace qlm {

Generation::Ticket Generation::next() {
  invalidate();
  return current();
}

Generation::Ticket Generation::current() const {
  Ticket ticket;
  ticket.counter_ = counter_;
  ticket.number_ = *counter_;
  return ticket;
}

WorkQueue::WorkQueue(std::string name, std::size_t threads, Priority priority)
    : name_(std::move(name)), threadLimit_(threads), priority_(priority) {}

WorkQueue::~WorkQueue() {
  {
    const std::scoped_lock lock(mutex_);
    isStopping_ = true;
  }
  changed_.notify_all();
  // No lock is needed here: `post` adds no thread once the flag is set.
  for (auto& thread : threads_) thread.join();
}

void WorkQueue::post(std::function<void()> task) {
  const std::scoped_lock lock(mutex_);
  if (isStopping_) return;
  waiting_.push_back(std::move(task));
  // Starts a thread only if the present ones cannot take every task: under a limit of four, with
  // one thread, one task running and one waiting, 1 < min(4, 2) adds a second.
  if (threads_.size() < std::min(threadLimit_, running_ + waiting_.size())) {
    threads_.emplace_back([this] { serve(); });
  }
  changed_.notify_all();
}

void WorkQueue::cancelPending() {
  std::deque<std::function<void()>> dropped;  // Destroyed after the lock is released.
  const std::scoped_lock lock(mutex_);
  dropped.swap(waiting_);
  changed_.notify_all();
}

void WorkQueue::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

void WorkQueue::serve() {
  qlm_base::name_this_thread(name_);
  if (priority_ == Priority::background && !qlm_base::lower_this_thread_priority()) {
    logWarning("{} runs at ordinary priority: the system refused to lower it", name_);
  }
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return isStopping_ || !waiting_.empty(); });
    if (isStopping_) return;
    auto task = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
    lock.unlock();
    runGuarded(task);
    // Frees the captures outside the lock, where their destructors may post, and before the task
    // counts as done.
    task = nullptr;
    lock.lock();
    --running_;
    changed_.notify_all();
  }
}

void WorkQueue::runGuarded(const std::function<void()>& task) const {
  try {
    task();
  } catch (const std::exception& error) {
    logError("a task on {} failed: {}", name_, error.what());
  }
}

}  // namespace qlm
