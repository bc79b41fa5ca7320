// The card in which the operator picks a countdown or makes a new one. Whoever shows the card makes a
// model for that one showing and calls `reload`. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "models/live/countdown/countdown_row.h"
#include "models/live/countdown/countdown_time.h"
#include "platform/published.h"
#include "platform/scheduler.h"

namespace qlm {

struct CountdownPickerMode {
  // The countdown to be replaced; unset when one is to be inserted.
  std::optional<std::uint64_t> current;

  [[nodiscard]] static CountdownPickerMode insert() { return {}; }
  [[nodiscard]] static CountdownPickerMode swap(std::uint64_t current) { return {current}; }
  bool operator==(const CountdownPickerMode&) const = default;
};

// The line under the typed value: a sentence with `bold` set apart, and `trailing` at the far end.
struct CountdownPickerHint {
  QString lead;
  QString bold;
  QString tail;
  QString trailing;

  [[nodiscard]] QString sentence() const { return lead + bold + tail; }
  bool operator==(const CountdownPickerHint&) const = default;
};

class CountdownPickerModel final : public QObject {
 public:
  // Answers whether the caller took the countdown.
  using UseHandler = std::function<bool(std::uint64_t timer)>;

  static inline const QString title = "Countdown";
  static inline const QString glyph = "◷";
  static inline const QString newTitle = "New countdown…";
  static inline const QString formTitle = "NEW COUNTDOWN";
  static inline const QString namePlaceholder = "Name — e.g. Offering";
  static inline const QString defaultName = "New countdown";
  static inline const QString cancelTitle = "Cancel";
  static inline const QString emptyMessage = "No countdowns yet";
  static constexpr std::array kinds{CountdownPickerKind::until, CountdownPickerKind::length};
  static constexpr std::array atZeroChoices{pb::COUNTDOWN_AT_ZERO_HOLD, pb::COUNTDOWN_AT_ZERO_HIDE,
                                            pb::COUNTDOWN_AT_ZERO_COUNT_OVER};
  [[nodiscard]] static QString kindTitle(CountdownPickerKind kind);
  [[nodiscard]] static QString defaultValue(CountdownPickerKind kind);
  [[nodiscard]] static QString atZeroTitle(pb::CountdownAtZero atZero);

  CountdownPickerModel(CoreClient& core, CountdownPickerMode mode, UseHandler onUse,
                       Scheduler& scheduler = mainScheduler());

  const CountdownPickerMode mode;
  Published<std::vector<CountdownPickerRow>> rows;
  Published<std::optional<std::uint64_t>> selected;
  Published<std::optional<QString>> notice;
  Published<bool> isFinished;

  // The form for a new countdown. Another `kind` puts its own default into `value`.
  Published<bool> creating;
  Published<QString> name;
  Published<CountdownPickerKind> kind{CountdownPickerKind::until};
  Published<QString> value{defaultValue(CountdownPickerKind::until)};
  Published<pb::CountdownAtZero> atZero{pb::COUNTDOWN_AT_ZERO_HOLD};
  Published<bool> showsAtZero;

  [[nodiscard]] Scheduler& scheduler() const { return scheduler_; }
  [[nodiscard]] QString atZeroDisclosure() const;
  [[nodiscard]] CountdownPickerHint hint() const;
  [[nodiscard]] QString primaryTitle() const;
  [[nodiscard]] bool canAct() const;

  void reload();
  void select(std::uint64_t timer);
  void openNew();
  // The primary button: `create` or `use`. All three answer whether the picker has finished.
  bool act();
  bool create();
  bool use(std::uint64_t timer);
  void cancel() { isFinished = true; }

 private:
  [[nodiscard]] const CountdownPickerRow* findRow(std::optional<std::uint64_t> timer) const;
  [[nodiscard]] std::optional<pb::SetCountdownRequest> typedCountdown() const;
  [[nodiscard]] RefusalHandler intoNotice();
  bool offer(std::uint64_t timer);

  CoreClient& core_;
  Scheduler& scheduler_;
  const UseHandler onUse_;
};

}  // namespace qlm
