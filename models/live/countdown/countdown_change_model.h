// The sheet in which a countdown's time or length is typed anew. One model serves one showing.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "models/client/core_client.h"
#include "models/live/countdown/countdown_row.h"
#include "models/live/countdown/countdown_time.h"
#include "platform/published.h"
#include "platform/scheduler.h"

namespace qlm {

class CountdownChangeModel final : public QObject {
 public:
  static inline const QString setTitle = "Set";
  static inline const QString changeTime = "Change time…";
  static inline const QString changeLength = "Change length…";
  static inline const QString minutes = "min";
  [[nodiscard]] static QString title(const CountdownPickerRow& row);
  // The text with which the field starts.
  [[nodiscard]] static QString heldValue(const CountdownPickerRow& row);

  CountdownChangeModel(CoreClient& core, CountdownPickerRow countdown, std::function<void()> onSet,
                       const Scheduler& clock = mainScheduler());

  const CountdownPickerRow row;
  Published<QString> value;
  Published<std::optional<QString>> notice;
  Published<bool> isFinished;

  // The word after the field.
  [[nodiscard]] std::optional<QString> unit() const;
  [[nodiscard]] bool canSet() const { return !isFinished() && payload().has_value(); }
  // Answers whether the engine took the change; otherwise `notice` says why not.
  bool set();
  void cancel() { isFinished = true; }

 private:
  [[nodiscard]] CountdownPickerKind kind() const;
  [[nodiscard]] std::optional<pb::SetCountdownRequest> payload() const;

  CoreClient& core_;
  const Scheduler& clock_;
  const std::function<void()> onSet_;
};

}  // namespace qlm
