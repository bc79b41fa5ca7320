// Calls the operator to the console when an assistant's request starts waiting while the operator
// is in another application: the desktop marks the console's window (a flashing task bar entry, as
// a rule) until the operator comes back or nothing waits any more. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include "models/assistant/assistant_approval_model.h"
#include "platform/desktop/attention.h"

namespace qlm {

class DockAttention final : public OperatorAttention {
 public:
  explicit DockAttention(QWidget* window) : window_(window) {}

  void requestAttention() override;
  void cancelAttention() override;
  // Whether a call is outstanding.
  [[nodiscard]] bool isRequested() const { return requested_; }

 private:
  QPointer<QWidget> window_;
  // Made on the first call, once the console has its desktop window; a child of that window, so
  // gone with it.
  QPointer<WindowAttention> attention_;
  bool requested_ = false;
};

}  // namespace qlm
