#include "platform/watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/main_queue.h"

namespace qlm {

// One execution of a watch. Sources hold it weakly, so the next execution forgets every
// dependency of this one simply by replacing it.
struct WatchRun {
  std::function<void()> invalidate;
  bool isResumed = false;  // May already be anywhere among a source's readers.
};

namespace {

thread_local std::shared_ptr<WatchRun> currentRun;

class Watcher;

// Keyed by age, so that a view is refreshed before the children which that refresh may retire.
std::map<std::uint64_t, QPointer<Watcher>> staleWatchers;

class Watcher final : public QObject {
 public:
  Watcher(QObject* context, std::function<void()> refresh)
      : QObject(context), refresh_(std::make_shared<std::function<void()>>(std::move(refresh))) {}

  ~Watcher() override { stop(); }

  void run() {
    if (!refresh_) return;
    const auto refresh = refresh_;  // The refresh may destroy this watcher.
    run_ = std::make_shared<WatchRun>([self = QPointer(this)] {
      if (self) self->markStale();
    });
    const Untracked restoresOuterRun;
    currentRun = run_;
    (*refresh)();
  }

  void stop() {
    refresh_.reset();
    run_.reset();
  }

 private:
  void markStale() {
    if (staleWatchers.empty()) postToMain(refreshForTurn);
    staleWatchers.emplace(age_, this);
  }

  // The views refreshed at the end of a turn are laid out again before that turn paints them, and so
  // are those that the refreshes themselves made stale: otherwise a paint already asked for would
  // draw each changed text at its former size, or beside the former words of another, and the turn
  // after would paint it once more.
  static void refreshForTurn() {
    constexpr int deepest = 4;
    for (int link = 0; link < deepest; ++link) {
      flushWatches();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      if (staleWatchers.empty()) break;
    }
  }

  static inline std::uint64_t nextAge = 0;

  const std::uint64_t age_ = nextAge++;
  std::shared_ptr<std::function<void()>> refresh_;
  std::shared_ptr<WatchRun> run_;
};

}  // namespace

void watch(QObject* context, std::function<void()> refresh) {
  (new Watcher(context, std::move(refresh)))->run();
}

void stopWatching(QObject* root) {
  for (QObject* child : root->children()) {
    if (auto* watcher = dynamic_cast<Watcher*>(child)) {
      watcher->stop();
    } else {
      stopWatching(child);
    }
  }
}

void flushWatches() {
  for (const auto& [age, watcher] : std::exchange(staleWatchers, {})) {
    if (watcher) watcher->run();
  }
}

void Changes::track() const {
  if (!currentRun) return;
  const auto isCurrent = [](const auto& reader) { return reader.lock() == currentRun; };
  if (!readers_.empty() && isCurrent(readers_.back())) return;
  if (currentRun->isResumed && std::ranges::any_of(readers_, isCurrent)) return;
  if (readers_.size() == readers_.capacity()) {
    std::erase_if(readers_, [](const auto& reader) { return reader.expired(); });
  }
  readers_.push_back(currentRun);
}

void Changes::notify() const {
  for (const auto& reader : std::exchange(readers_, {})) {
    if (const auto run = reader.lock()) run->invalidate();
  }
}

void ReadTracker::run(const std::function<void()>& code) {
  if (reads_) {
    reads_->isResumed = true;
  } else {
    reads_ = std::make_shared<WatchRun>([this] {
      reads_.reset();
      changed_();
    });
  }
  const Untracked restoresOuterRun;
  currentRun = reads_;
  code();
}

Untracked::Untracked() : suspended_(std::exchange(currentRun, nullptr)) {}

Untracked::~Untracked() { currentRun = std::move(suspended_); }

}  // namespace qlm
