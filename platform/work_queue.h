// Background work for models, with answers that come back on the main thread.
//
//   queue_.run(this, latest_.next(), [core, id] { return render(core, id); },
//              [this](QImage picture) { preview = picture; });
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/main_queue.h"

namespace qlm {

// Tells the newest question from those it has overtaken. Tickets may be checked on any thread.
class Generation {
 public:
  class Ticket {
   public:
    // A ticket that is never overtaken.
    Ticket() = default;
    [[nodiscard]] bool isCurrent() const { return !counter_ || *counter_ == number_; }

   private:
    friend Generation;
    std::shared_ptr<const std::atomic<std::uint64_t>> counter_;
    std::uint64_t number_ = 0;
  };

  Generation() = default;
  Generation(const Generation&) = delete;
  Generation& operator=(const Generation&) = delete;
  ~Generation() { invalidate(); }

  // A ticket that overtakes all earlier ones.
  Ticket next();
  // One more ticket of the present generation.
  [[nodiscard]] Ticket current() const;
  void invalidate() { ++*counter_; }

 private:
  std::shared_ptr<std::atomic<std::uint64_t>> counter_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// Runs tasks in order on a thread of its own (or side by side, given several threads). Any thread
// may post. Destruction drops the waiting tasks and joins the running ones, so declare the queue
// after the members that its tasks use.
class WorkQueue {
 public:
  // A background queue's threads give way to all others when the cores are busy: for pictures
  // drawn for the operator's window, which must not hold an output's frame back.
  enum class Priority { normal, background };

  explicit WorkQueue(std::string name, std::size_t threads = 1, Priority priority = Priority::normal);
  ~WorkQueue();

  // A task that throws is logged and the queue carries on.
  void post(std::function<void()> task);

  // Runs `work` here and hands its result to `done` on the main thread. Either step is skipped
  // once the ticket is overtaken, and `done` also when the context has gone.
  template <class Work, class Done>
  void run(const QObject* context, Generation::Ticket ticket, Work work, Done done) {
    post([alive = QPointer(context), ticket, work = std::move(work), done = std::move(done)]() mutable {
      if (!ticket.isCurrent()) return;
      auto answer = std::make_shared<decltype(work())>(work());
      postToMain([alive, ticket, answer = std::move(answer), done = std::move(done)]() mutable {
        if (alive && ticket.isCurrent()) done(std::move(*answer));
      });
    });
  }

  template <class Work, class Done>
  void run(const QObject* context, Work work, Done done) {
    run(context, Generation::Ticket(), std::move(work), std::move(done));
  }

  // Drops the tasks that have not begun.
  void cancelPending();
  // Blocks until nothing waits and nothing runs.
  void waitUntilIdle();

 private:
  void serve();
  void runGuarded(const std::function<void()>& task) const;

  const std::string name_;
  const std::size_t threadLimit_;
  const Priority priority_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> waiting_;
  std::size_t running_ = 0;
  bool isStopping_ = false;
  std::vector<std::thread> threads_;  // Started when first needed.
};

}  // namespace qlm
