// The countdowns that the slide on program shows, with their controls. The application owns it.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "models/live/countdown/countdown_change_model.h"

namespace qlm {

class ConsoleTimersModel final : public QObject {
 public:
  static inline const QString title = "Timers";
  static inline const QString startTitle = "▶ Start";
  static inline const QString pauseTitle = "❚❚ Pause";
  static inline const QString addMinuteTitle = "+1 min";
  static constexpr std::int64_t addMinuteMs = 60'000;
  [[nodiscard]] static bool showsStartPause(const CountdownPickerRow& row) { return row.isLength(); }
  [[nodiscard]] static QString startPauseTitle(const CountdownPickerRow& row);

  explicit ConsoleTimersModel(CoreClient& core, const Scheduler& clock = mainScheduler())
      : core_(core), clock_(clock) {}

  Published<std::vector<CountdownPickerRow>> rows;
  RefusalHandler onRefusal;

  void start();
  void stop() { subscription_.disconnect(); }
  void reload();

  // Each answers whether the engine took the command.
  bool toggle(std::uint64_t timer);
  // Also for a countdown that has no row.
  bool resume(std::uint64_t timer);
  bool addMinute(std::uint64_t timer);
  bool rename(std::uint64_t timer, const QString& name);
  // Null when no row has that countdown.
  [[nodiscard]] std::unique_ptr<CountdownChangeModel> change(std::uint64_t timer);

 private:
  void handle(const pb::Event& event);
  template <class Command>
  bool sendThenRead(std::uint64_t timer, Command command = {});

  CoreClient& core_;
  const Scheduler& clock_;
  Connection subscription_;
};

}  // namespace qlm
