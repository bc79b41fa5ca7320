#include "app/assistant/dock_attention.h"

#include <QWindow>

namespace qlm {

void DockAttention::requestAttention() {
  // The console is the application's one window that takes the keyboard: while it is active the
  // operator is already here, and the request marks nothing.
  if (attention_ == nullptr && window_ != nullptr && window_->windowHandle() != nullptr)
    attention_ = new WindowAttention(window_->windowHandle());
  if (attention_ == nullptr) return;
  attention_->request();
  requested_ = attention_->isRequested();
}

void DockAttention::cancelAttention() {
  if (!requested_) return;
  requested_ = false;
  if (attention_ != nullptr) attention_->cancel();
}

}  // namespace qlm
