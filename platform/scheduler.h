// Clocks and delayed calls for models. Main thread only.
//
// A model takes a `Scheduler&`: the application passes `mainScheduler()`, and a test passes a
// `ManualScheduler` and moves its time by hand.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace qlm {

using Seconds = std::chrono::duration<double>;

class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // The monotonic clock, which is also the engine's.
  [[nodiscard]] virtual std::uint64_t nowNs() const = 0;
  [[nodiscard]] Seconds now() const { return std::chrono::nanoseconds(nowNs()); }
  // The calendar clock, in local time.
  [[nodiscard]] virtual QDateTime wallNow() const = 0;

  // Runs the task after the delay, unless the context has gone by then.
  virtual void after(Seconds delay, const QObject* context, std::function<void()> task) = 0;
};

Scheduler& mainScheduler();

class ManualScheduler final : public Scheduler {
 public:
  explicit ManualScheduler(QDateTime start = QDateTime(QDate(2025, 6, 1), QTime(9, 0)));

  [[nodiscard]] std::uint64_t nowNs() const override;
  [[nodiscard]] QDateTime wallNow() const override;
  void after(Seconds delay, const QObject* context, std::function<void()> task) override;

  // Moves both clocks on, running each task at the moment it falls due.
  void advance(Seconds span);
  void setWallNow(const QDateTime& time);
  [[nodiscard]] std::size_t pendingCount() const;

 private:
  struct Call {
    QPointer<const QObject> context;
    std::function<void()> task;
  };

  std::chrono::nanoseconds now_ = std::chrono::hours(1);
  QDateTime wallAtZero_;
  std::multimap<std::chrono::nanoseconds, Call> calls_;
};

// One pending call that can be replaced or cancelled: a debounce, a time-out or a tick. It is
// cancelled when the timer is destroyed.
class Timer {
 public:
  explicit Timer(Scheduler& scheduler = mainScheduler()) : scheduler_(scheduler) {}

  void start(Seconds delay, std::function<void()> task);
  void repeat(Seconds interval, std::function<void()> task);
  void cancel() { pending_.reset(); }
  [[nodiscard]] bool isActive() const { return pending_ != nullptr; }

 private:
  Scheduler& scheduler_;
  std::unique_ptr<QObject> pending_;  // The context of the call that is still wanted.
};

}  // namespace qlm
