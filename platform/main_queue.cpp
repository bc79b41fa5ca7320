/*
 * Carries tasks to the main thread through a locked queue of its own. Posting first stores the
 * task and then queues a Qt call that runs one task from the front. A drain may get there earlier,
 * and the Qt calls left over then find the queue empty and do nothing.
 */
#include "platform/main_queue.h"

#include <QCoreApplication>
#include <QPointer>
#include <deque>
#include <mutex>
#include <utility>

namespace qlm {
namespace {

// Tasks wait here rather than in Qt's queue so that they can be drained on their own.
class TaskQueue {
 public:
  void push(std::function<void()> task) {
    const std::scoped_lock lock(mutex_);
    tasks_.push_back(std::move(task));
  }

  bool runOne() {
    std::unique_lock lock(mutex_);
    if (tasks_.empty()) return false;
    const auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // The lock is released before the task runs: a task may post another, and the mutex is not
    // recursive.
    lock.unlock();
    task();
    return true;
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

TaskQueue& mainTasks() {
  static TaskQueue tasks;
  return tasks;
}

}  // namespace

void postToMain(std::function<void()> task) {
  auto* application = QCoreApplication::instance();
  if (!application) return;
  mainTasks().push(std::move(task));
  QMetaObject::invokeMethod(application, [] { mainTasks().runOne(); }, Qt::QueuedConnection);
}

void postToMain(const QObject* context, std::function<void()> task) {
  postToMain([alive = QPointer(context), task = std::move(task)] {
    if (alive) task();
  });
}

void drainMainQueue() {
  while (mainTasks().runOne()) {
  }
}

void MainQueueCoalescer::schedule() {
  if (!std::exchange(isPending_, true)) postToMain(&lifetime_, [this] { flush(); });
}

void MainQueueCoalescer::flush() {
  // The flag is cleared before the work runs, so the work can schedule a further run.
  if (std::exchange(isPending_, false)) work_();
}

}  // namespace qlm
