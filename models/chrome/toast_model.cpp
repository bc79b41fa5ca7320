/*
 * Shows one toast at a time, with a single timer that runs first its lifetime and then its fade,
 * and a single undo that goes with it.
 */
#include "models/chrome/toast_model.h"

#include "platform/strings.h"

namespace qlm {

QString Toast::text() const { return joinNonEmpty({lead, name, action}, " "); }

void ToastModel::show(Message message) {
  const QString name = message.name.trimmed();
  if (name.isEmpty()) return;

  undoAction_ = std::move(message.undo);
  timer_.start(undoAction_ ? undoLifetime : lifetime, [this] {
    timer_.start(fadeOut, [this] { clear(); });
    isLeaving = true;
  });
  isLeaving = false;
  current = Toast{message.lead, name, message.action, message.actionTitle, undoAction_ != nullptr, ++serial_};
}

void ToastModel::undo() {
  if (!undoAction_) return;
  // Taken out first because clear() drops it, and run last so that a toast it shows is not
  // cleared.
  const auto action = std::move(undoAction_);
  clear();
  action();
}

void ToastModel::clear() {
  timer_.cancel();
  undoAction_ = nullptr;
  current = std::nullopt;
  isLeaving = false;
}

}  // namespace qlm
