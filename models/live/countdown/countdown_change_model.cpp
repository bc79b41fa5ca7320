/*
 * Holds the edit of one countdown, from the text in the field to the request that sets it. The
 * field starts with the row's held value, payload reads the current text, and set sends the
 * result. A failed set leaves a notice and can be tried again; after a success further calls do
 * nothing.
 */
#include "models/live/countdown/countdown_change_model.h"

#include <utility>

namespace qlm {

QString CountdownChangeModel::title(const CountdownPickerRow& row) {
  return row.isLength() ? changeLength : changeTime;
}

// The unit stands after the field, not in it.
QString CountdownChangeModel::heldValue(const CountdownPickerRow& row) {
  return row.held().remove(' ' + minutes);
}

// The value is made from the member row, since the parameter has been moved from; row must
// therefore be declared before value.
CountdownChangeModel::CountdownChangeModel(CoreClient& core, CountdownPickerRow countdown,
                                           std::function<void()> onSet, const Scheduler& clock)
    : row(std::move(countdown)),
      value(heldValue(row)),
      core_(core),
      clock_(clock),
      onSet_(std::move(onSet)) {}

std::optional<QString> CountdownChangeModel::unit() const {
  if (!row.isLength()) return std::nullopt;
  return minutes;
}

CountdownPickerKind CountdownChangeModel::kind() const {
  return row.isLength() ? CountdownPickerKind::length : CountdownPickerKind::until;
}

std::optional<pb::SetCountdownRequest> CountdownChangeModel::payload() const {
  // The text is read against the present time at each call, and the result is empty if it cannot
  // be read.
  auto request = CountdownTime::request(kind(), value(), clock_.wallNow());
  if (request) request->set_timer(row.timer);
  return request;
}

bool CountdownChangeModel::set() {
  if (isFinished()) return false;
  const auto request = payload();
  if (!request) {
    notice = CountdownTime::example(kind());
    return false;
  }
  if (const auto answer = core_.ask(*request); !answer) {
    notice = answer.error().message;
    return false;
  }
  // Marked before the callback runs, so a set called from inside it returns false.
  isFinished = true;
  if (onSet_) onSet_();
  return true;
}

}  // namespace qlm
