/*
 * Provides delayed calls in two forms, one on Qt's timers and one on a clock moved by hand, and
 * builds `Timer` on top of either. Both forms check the context just before running a task, so a
 * call is cancelled by destroying its context; `Timer` owns a small QObject for that purpose
 * alone. A null context counts as gone, and its task does not run.
 */
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "core/qlm-base/clock.h"

namespace qlm {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Qt's timers count milliseconds in an int; a negative or undefined delay means "at once".
Seconds bounded(Seconds delay) {
  // One below the int limit, which leaves room for the rounding up to whole milliseconds in
  // `after`.
  constexpr Seconds longest = milliseconds(std::numeric_limits<int>::max() - 1);
  return delay > Seconds::zero() ? std::min(delay, longest) : Seconds::zero();
}

class MainScheduler final : public Scheduler {
 public:
  std::uint64_t nowNs() const override { return qlm_base::now_ns(); }

  QDateTime wallNow() const override { return QDateTime::currentDateTime(); }

  void after(Seconds delay, const QObject* context, std::function<void()> task) override {
    // Rounds up so that a task does not run early: 0.0004 s becomes 1 ms, not 0.
    QTimer::singleShot(std::chrono::ceil<milliseconds>(bounded(delay)), Qt::PreciseTimer,
                       QCoreApplication::instance(), [alive = QPointer(context), task = std::move(task)] {
                         if (alive) task();
                       });
  }
};

}  // namespace

Scheduler& mainScheduler() {
  static MainScheduler scheduler;
  return scheduler;
}

ManualScheduler::ManualScheduler(QDateTime start) { setWallNow(start); }

std::uint64_t ManualScheduler::nowNs() const { return static_cast<std::uint64_t>(now_.count()); }

QDateTime ManualScheduler::wallNow() const {
  return wallAtZero_.addMSecs(std::chrono::floor<milliseconds>(now_).count());
}

// Stores the calendar time at which the monotonic clock read zero. That clock starts at one hour,
// so a start of 9:00 is kept as 8:00, and `wallNow` adds the hour back.
void ManualScheduler::setWallNow(const QDateTime& time) {
  wallAtZero_ = time.addMSecs(-std::chrono::floor<milliseconds>(now_).count());
}

void ManualScheduler::after(Seconds delay, const QObject* context, std::function<void()> task) {
  calls_.emplace(now_ + std::chrono::round<nanoseconds>(bounded(delay)), Call{context, std::move(task)});
}

void ManualScheduler::advance(Seconds span) {
  const auto end = now_ + std::chrono::round<nanoseconds>(span);
  while (!calls_.empty() && calls_.begin()->first <= end) {
    // Taken out of the map before it runs, since a task may add calls. Those due within the span
    // run in this same loop: a one-second `repeat` advanced by three seconds runs three times.
    const auto due = calls_.extract(calls_.begin());
    now_ = due.key();
    if (due.mapped().context) due.mapped().task();
  }
  now_ = end;
}

std::size_t ManualScheduler::pendingCount() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(calls_, [](const auto& call) { return !call.second.context.isNull(); }));
}

void Timer::start(Seconds delay, std::function<void()> task) {
  // Replacing the object destroys the previous context, which drops the call that was waiting.
  pending_ = std::make_unique<QObject>();
  scheduler_.after(delay, pending_.get(), [this, task = std::move(task)] {
    // Cleared before the task, so that the task sees an idle timer and can start it again.
    pending_.reset();
    task();
  });
}

void Timer::repeat(Seconds interval, std::function<void()> task) {
  start(interval, [this, interval, task = std::move(task)] {
    repeat(interval, task);  // First, so that the task can cancel it.
    task();
  });
}

}  // namespace qlm
