// Work handed to the main thread's event loop.
#pragma once

#include <QObject>
#include <functional>

namespace qlm {

// Runs the task on a later turn of the event loop, in the order posted. Any thread.
void postToMain(std::function<void()> task);

// The same, but dropped if `context` has gone by then. Any thread; the context must be alive
// during this call, which holds for a model whose worker is joined in its destructor.
void postToMain(const QObject* context, std::function<void()> task);

// Runs everything posted so far, and whatever that posts in turn. Main thread; meant for tests
// and for shutdown.
void drainMainQueue();

// Folds any number of requests into one run on the next turn of the event loop. Main thread only.
class MainQueueCoalescer {
 public:
  explicit MainQueueCoalescer(std::function<void()> work) : work_(std::move(work)) {}

  void schedule();
  // Runs a pending request now instead of later.
  void flush();
  void cancel() { isPending_ = false; }
  [[nodiscard]] bool isPending() const { return isPending_; }

 private:
  std::function<void()> work_;
  bool isPending_ = false;
  QObject lifetime_;
};

}  // namespace qlm
