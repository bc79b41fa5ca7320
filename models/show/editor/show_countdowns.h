// A slide's countdown block and the live timer it names: its name in the block row, the sheet and the
// picker that change it, what it does at zero, its format and kind, and the badge of one that is not
// running. Part of ShowEditorModel; main thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/qlm-proto/messages.h"
#include "models/show/editor/show_block_values.h"
#include "platform/scheduler.h"

namespace qlm {

class CountdownChangeModel;
class CountdownPickerModel;
class ShowEditorModel;

namespace CountdownInspectorWords {

inline const QString heading = "Countdown";
inline const QString timerLabel = "Timer";
inline const QString showLabel = "Show";
inline const QString noTimer = "No timer";
inline const QString chooseTimer = "Choose a timer…";
inline const QString lengthTitle = "Length";
inline const QString lengthCaption = "Shown before it starts";
inline const QString untilTitle = "Until a time";
inline const QString untilCaption = "Counts down to it";
inline constexpr std::array formats{pb::COUNTDOWN_FORMAT_HOURS_MINUTES_SECONDS,
                                    pb::COUNTDOWN_FORMAT_MINUTES_SECONDS, pb::COUNTDOWN_FORMAT_MINUTES};
[[nodiscard]] QString formatTitle(pb::CountdownFormat format);
// "Starts at 10:00 · not running".
[[nodiscard]] QString badge(const QString& reading);

}  // namespace CountdownInspectorWords

class ShowCountdowns {
 public:
  static inline const QString swapLabel = "Use another countdown";
  static inline const QString removeTitle = "Remove from slide";
  static inline const QString useAnother = "Use another countdown…";
  static inline const QString atZeroTitle = "At zero";
  static constexpr std::array atZeroCycle{pb::COUNTDOWN_AT_ZERO_HOLD, pb::COUNTDOWN_AT_ZERO_HIDE,
                                          pb::COUNTDOWN_AT_ZERO_COUNT_OVER};

  [[nodiscard]] static pb::CountdownAtZero nextAtZero(pb::CountdownAtZero atZero);
  [[nodiscard]] static pb::CountdownAtZero atZeroHeld(pb::CountdownAtZero atZero);
  [[nodiscard]] static pb::CountdownFormat formatHeld(pb::CountdownFormat format);

  // The scheduler is the clock of the rows and of the sheets and pickers made here.
  explicit ShowCountdowns(ShowEditorModel& editor, Scheduler& scheduler = mainScheduler())
      : editor_(editor), scheduler_(scheduler) {}

  // Reads the live countdowns again, as of `now`.
  void readCountdowns(const QDateTime& now);
  // Reads the live timers again, as of the scheduler's clock: after a timer was made or chosen.
  void rereadCountdowns() { readCountdowns(scheduler_.wallNow()); }
  // None without a countdown block; 0 when the block names no timer.
  [[nodiscard]] std::optional<std::uint64_t> countdownTimer(int slide) const;
  // A countdown row titled after its live timer.
  [[nodiscard]] ShowBlockRow countdownNamed(const ShowBlockRow& row, const pb::SlideBlocks& blocks) const;
  // Each holds the editor weakly: once it has gone, they change nothing.
  [[nodiscard]] std::unique_ptr<CountdownChangeModel> countdownChange(int slide);
  [[nodiscard]] std::unique_ptr<CountdownPickerModel> countdownSwapPicker(int slide);
  bool swapCountdown(int slide, std::uint64_t timer);
  bool setCountdownAtZero(int slide, pb::CountdownAtZero atZero, const QDateTime& now);
  bool setCountdownFormat(int slide, pb::CountdownFormat format, const QDateTime& now);
  // True for a countdown for a length, false for one until a time of day; the time left is kept.
  bool setCountdownKind(int slide, bool length, const QDateTime& now);
  // None for a running countdown.
  [[nodiscard]] std::optional<QString> countdownBadge(int slide) const;
  // Of the box selected on the stage, when it is the current slide's countdown.
  [[nodiscard]] std::optional<QString> stageCountdownBadge() const;

 private:
  [[nodiscard]] const CountdownPickerRow* liveRow(int slide) const;
  bool sendCountdown(pb::SetCountdownRequest request, const QDateTime& now);

  ShowEditorModel& editor_;
  Scheduler& scheduler_;
};

}  // namespace qlm
