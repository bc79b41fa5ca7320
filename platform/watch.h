// Keeps a piece of code in step with the state it reads. Main thread only.
//
//   watch(label, [&] { label->setText(model.title()); });
//
// The function runs at once, and again whenever a `Published` value or a `Changes` that it read,
// however indirectly, has changed: at most once a turn of the event loop, and never after its
// context has gone. What the refreshes of a turn change is refreshed in the same turn, and laid out
// before that turn paints.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace qlm {

struct WatchRun;

void watch(QObject* context, std::function<void()> refresh);

// Ends the watches of `root` and of all its descendants, ahead of a deferred deletion.
void stopWatching(QObject* root);

// Runs the watches that are waiting for the next turn of the event loop now.
void flushWatches();

// Makes state that is not held in a `Published` visible to watches: the getters call `track()`
// and whatever alters the state calls `notify()`.
class Changes {
 public:
  Changes() = default;
  Changes(const Changes&) = delete;
  Changes& operator=(const Changes&) = delete;

  void track() const;
  void notify() const;

 private:
  mutable std::vector<std::weak_ptr<WatchRun>> readers_;
};

// For code that runs when something else decides, such as painting: remembers what the code read
// and reports, once and at once, that some of it has changed.
class ReadTracker {
 public:
  explicit ReadTracker(std::function<void()> changed) : changed_(std::move(changed)) {}
  ReadTracker(const ReadTracker&) = delete;
  ReadTracker& operator=(const ReadTracker&) = delete;

  void run(const std::function<void()>& code);

 private:
  std::function<void()> changed_;
  std::shared_ptr<WatchRun> reads_;
};

// While one of these lives, reads do not count as dependencies of the running watch.
class Untracked {
 public:
  Untracked();
  ~Untracked();
  Untracked(const Untracked&) = delete;
  Untracked& operator=(const Untracked&) = delete;

 private:
  std::shared_ptr<WatchRun> suspended_;
};

}  // namespace qlm
